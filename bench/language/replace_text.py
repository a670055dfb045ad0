import re
text = "".join("row " + str(i) + " of many; " for i in range(1, 200001))
text = re.sub("[0-9]+", "#", text)
print(f"{len(text)},{text.index('#') + 1}")

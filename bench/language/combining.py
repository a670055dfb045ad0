array = {str(i): "value" + str(i) for i in range(1, 200001)}
text = "\n".join(key + "\t" + array[key] for key in sorted(array))
print(f"{len(text)},{text.split(chr(10), 2)[1]}")

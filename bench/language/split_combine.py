parts = []
for i in range(1, 1000001):
    parts.append(str(i) + ",")
text = "".join(parts)[:-1]
items = text.split(",")
count, middle = len(items), items[499999]
text = ",".join(items)
print(f"{count},{middle},{len(text)}")

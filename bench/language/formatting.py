parts = []
for i in range(1, 200001):
    parts.append("%08.2f|%5d|%x\n" % (i / 7, i, i))
text = "".join(parts)
print(f"{len(text)},{parts[999][:-1]}")

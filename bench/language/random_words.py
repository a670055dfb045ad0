parts = []
for i in range(1, 20001):
    parts.append("w" + str(i) + " ")
words = "".join(parts).split()
length = 0
for i in range(1, 100001):
    length += len(words[(i * 7919) % 20000])
print(length)

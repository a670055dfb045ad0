parts = []
for i in range(1, 20001):
    parts.append("line " + str(i) + "\n")
lines = "".join(parts).split("\n")
length = 0
for i in range(1, 100001):
    length += len(lines[(i * 7919) % 20000])
print(length)

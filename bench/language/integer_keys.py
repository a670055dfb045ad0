table = {}
for i in range(1, 300001):
    table[i] = i * 2
total = 0
for i in range(1, 300001):
    total += table[i]
print(total)

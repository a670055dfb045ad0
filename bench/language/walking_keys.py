table = {}
for i in range(1, 300001):
    table[i] = i * 2
total = 0
digits = 0
for key in table:
    total += table[key]
    digits += len(str(key))
print(f"{total},{digits}")

total = 0
for i in range(1, 3000001):
    total += (i * i) % 7
print(total)

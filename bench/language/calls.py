def mix(a, b, c):
    return (a * b + c) % 1000


total = 0
for i in range(1, 1000001):
    total += mix(i, 3, 7)
print(total)

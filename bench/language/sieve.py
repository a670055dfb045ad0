composite = {}
count = 0
for i in range(2, 1000001):
    if composite.get(i) is None:
        count += 1
        if i * i <= 1000000:
            for j in range(i * i, 1000001, i):
                composite[j] = True
print(count)

counts, ages = {}, {}
for i in range(1, 300001):
    counts["name" + str(i)] = i
    ages["name" + str(i)] = i % 97
keys = sorted(counts)
total = 0
for key in keys:
    total += counts[key] * ages[key]
print(f"{total},{keys[0]},{keys[-1]}")

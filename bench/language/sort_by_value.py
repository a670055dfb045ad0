scores = {}
for i in range(1, 200001):
    scores[i] = (i * 7919) % 200003
keys = sorted(scores, key=scores.get)
print(f"{keys[0]},{keys[999]},{keys[-1]}")

lines = ["Word" + str((i * 7919) % 100003) for i in range(1, 200001)]
lines.sort(key=str.lower)
print(f"{lines[0]},{lines[99999]},{lines[-1]}")

lines = [(i * 7919) % 100003 for i in range(1, 100001)]
lines.sort()
print(f"{lines[0]},{lines[49999]},{lines[-1]}")

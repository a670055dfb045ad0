parts = []
for i in range(1, 500001):
    parts.append(str((i * 7919) % 100003) + "\n")
items = "".join(parts)[:-1].split("\n")
total = longest = 0
for number in items:
    total += int(number)
    longest = max(longest, len(number))
keys = list(range(1, len(items) + 1))
print(f"{total},{longest},{len(keys)}")

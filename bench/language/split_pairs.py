text = "&".join(f"key{i}={i * 3}" for i in range(1, 5001))
length = 0
for _ in range(100):
    pairs = dict(pair.split("=", 1) for pair in text.split("&"))
    length += len("&".join(key + "=" + value for key, value in pairs.items()))
print(length)

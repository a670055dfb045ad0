text = "".join("key" + str(i) + "=" + str(i * 3) + "&" for i in range(1, 200001))
pairs = dict(part.split("=", 1) for part in text.split("&") if part)
print(f"{len(pairs)},{pairs['key777']}")

text = "the cat sat " * 100000
text = text.replace("cat", "dog").replace("sat", "stood")
print(f"{len(text)},{text.find('cat') + 1}")

text = "".join("apple,pear," + str(i % 10) + ",plum,apple\n" for i in range(1, 20001))
tally = {}
for line in text.split("\n")[:-1]:
    for item in line.split(","):
        tally[item] = tally.get(item, 0) + 1
print(f"{tally['apple']},{tally['pear']},{tally['7']}")

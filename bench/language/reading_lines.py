import os, tempfile
path = os.path.join(tempfile.gettempdir(), "python-reading-lines.txt")
with open(path, "w") as out:
    out.write("".join("line number " + str(i) + "\n" for i in range(1, 300001)))
count = length = 0
with open(path) as lines:
    for line in lines:
        count += 1
        length += len(line)
os.remove(path)
print(f"{count},{length}")

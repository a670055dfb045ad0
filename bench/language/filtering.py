import fnmatch
lines = ["item " + str(i) for i in range(1, 300001)]
pattern = fnmatch.translate("*7*3")
import re
matcher = re.compile(pattern, re.IGNORECASE)
print(sum(1 for line in lines if matcher.match(line)))

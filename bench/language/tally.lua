local parts = {}
for i = 1, 20000 do
    parts[#parts + 1] = "apple,pear," .. (i % 10) .. ",plum,apple\n"
end
local text = table.concat(parts)
local tally = {}
for line in text:gmatch("([^\n]*)\n") do
    for item in line:gmatch("([^,]*)") do
        tally[item] = (tally[item] or 0) + 1
    end
end
print(tally["apple"] .. "," .. tally["pear"] .. "," .. tally["7"])

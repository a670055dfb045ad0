local text = string.rep("the cat sat ", 100000)
text = text:gsub("cat", "dog"):gsub("sat", "stood")
local found = text:find("cat", 1, true)
print(#text .. "," .. (found or 0))

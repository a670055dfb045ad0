local composite = {}
local count = 0
for i = 2, 1000000 do
    if composite[i] == nil then
        count = count + 1
        if i * i <= 1000000 then
            for j = i * i, 1000000, i do
                composite[j] = true
            end
        end
    end
end
print(count)

/*
 * Puts one string in a local vector and returns its size, 1.
 */
#include <string>
#include <vector>
int f()
{
    std::vector<std::string> v;
    v.push_back("a");
    return v.size();
}

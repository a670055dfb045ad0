// The services' XML answers, read with libxml2: elements are found by their local names, whatever their namespace.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;
using XmlNode = _xmlNode;

class XmlDocument {
public:
    // Null when the text is no well-formed XML. No entity is expanded and nothing is fetched.
    static std::unique_ptr<XmlDocument> parse(std::string_view text);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    XmlNode* root() const;

private:
    explicit XmlDocument(_xmlDoc* document) : m_document(document) {}
    _xmlDoc* m_document;
};

bool XmlIsNamed(const XmlNode* node, std::string_view name);
// The element children of the node with the name, in order.
std::vector<XmlNode*> XmlChildren(const XmlNode* node, std::string_view name);
XmlNode* XmlFirstChild(const XmlNode* node, std::string_view name);
// The text inside the node, or empty for none.
std::string XmlText(const XmlNode* node);
std::string XmlChildText(const XmlNode* node, std::string_view name);

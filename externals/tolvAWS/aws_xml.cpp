// The reading of XML answers over libxml2's tree.
#include "externals/tolvAWS/aws_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

std::unique_ptr<XmlDocument> XmlDocument::parse(std::string_view text)
{
    if (text.size() > INT_MAX)
        return nullptr;
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kOptions);
    if (!document)
        return nullptr;
    return std::unique_ptr<XmlDocument>(new XmlDocument(document));
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(m_document);
}

XmlNode* XmlDocument::root() const
{
    return xmlDocGetRootElement(m_document);
}

bool XmlIsNamed(const XmlNode* node, std::string_view name)
{
    return node && node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
}

std::vector<XmlNode*> XmlChildren(const XmlNode* node, std::string_view name)
{
    std::vector<XmlNode*> children;
    for (XmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (XmlIsNamed(child, name))
            children.push_back(child);
    }
    return children;
}

XmlNode* XmlFirstChild(const XmlNode* node, std::string_view name)
{
    for (XmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (XmlIsNamed(child, name))
            return child;
    }
    return nullptr;
}

std::string XmlText(const XmlNode* node)
{
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::string XmlChildText(const XmlNode* node, std::string_view name)
{
    return XmlText(XmlFirstChild(node, name));
}

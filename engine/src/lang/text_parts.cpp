/*
 * Collects up to eight values as text views and joins them into one string. Strings and names are
 * viewed in place, while integers and converted values are kept in this object, which must
 * therefore outlive the views.
 */
#include "lang/text_parts.h"

bool ZKTextParts::add(const ZKExecutionContext& context, const ZKExecValue& value)
{
    if (m_count == kMaxParts)
        return false;
    ZKTextView& view = m_views[m_count];
    switch (value.type()) {
    case ZKExecValueType::String:
        view = ZKStringGetView(value.string());
        break;
    case ZKExecValueType::Name:
        view = ZKStringGetView(ZKNameGetString(value.name()));
        break;
    default:
        std::array<char, ZKExecutionContext::kIntegerTextSize>& digits = m_digits[m_count];
        if (const uint32_t length = context.formatPlainInteger(value, digits)) {
            view = ZKTextView(reinterpret_cast<const ZKNativeChar*>(digits.data()), length);
            break;
        }
        ZKRef<ZKStringRef>& text = m_converted[m_count];
        if (!context.convert(value, text))
            return false;
        view = ZKStringGetView(text);
        break;
    }
    // The place is taken only on success, so a failed conversion leaves the earlier parts as they
    // were.
    ++m_count;
    return true;
}

bool ZKTextParts::join(ZKRef<ZKStringRef>& result) const
{
    return ZKStringCreateWithViews(m_views.data(), static_cast<uint32_t>(m_count), result.out());
}

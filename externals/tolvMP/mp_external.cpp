// The media library external: scripts query the sound and video files of the user's music and videos folders, narrow
// a query by their tags, group it into collections, and read each item's tags and artwork.
#include "externals/support/vx_glue.h"
#include "externals/tolvMP/artwork.h"
#include "externals/tolvMP/media_query.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace {

// Lets scripts work with MediaQuery objects that live in one table from creation until release or
// shutdown. Creating a query reads the library and answers the object's address as text, the
// handle that later calls pass back. Those calls look up the query, then where needed a collection
// and an item by numbers that count from 1. Apart from releasing, a lookup that fails raises an
// exception and the call ends with an empty result or 0. Adding a predicate or changing the
// grouping regroups the items, so a number may then stand for another collection or item.
constexpr const char* kNoQuery = "query does not exist";

// Each word and its number, as scripts have always written them. Items and the predicates of a query share the
// persistent ids, the media types and the text tags.
constexpr VXEnumWord kSharedWords[] = {
    {"persistent id", 1},
    {"album persistent id", 2},
    {"artist persistent id", 3},
    {"album artist persistent id", 4},
    {"album genre persistent id", 5},
    {"album composer persistent id", 6},
    {"album podcast persistent id", 7},
    {"media types", 8},
    {"title", 9},
    {"album title", 10},
    {"artist", 11},
    {"album artist", 12},
    {"genre", 13},
    {"album composer", 14},
};
// The numbers must equal the values of MediaProperty, since tolvMPItemGet casts them straight to
// it. The number 20 is not used in either place.
constexpr VXEnumWord kItemOnlyWords[] = {
    {"playback duration", 15}, {"album track number", 16},
    {"album track count", 17}, {"disc number", 18},
    {"disc count", 19},        {"lyrics", 21},
    {"is compilation", 22},    {"release date", 23},
    {"beats per minute", 24},  {"comments", 25},
    {"asset url", 26},         {"play count", 27},
    {"skip count", 28},        {"rating", 29},
    {"last played", 30},       {"user grouping", 31},
};
// "is compilation" stands here and among the item words because the two lists are never joined
// with each other, only with the shared one.
constexpr VXEnumWord kPredicateOnlyWords[] = {
    {"is compilation", 22},
    {"is in cloud", 32},
    {"podcast title", 33},
};

// Taking the arrays by reference keeps their lengths in the type, so the result has exactly the
// needed size and no empty entries at its end: 14 shared words and 16 item words give 30.
template <size_t First, size_t Second>
constexpr std::array<VXEnumWord, First + Second> joined(const VXEnumWord (&first)[First],
                                                        const VXEnumWord (&second)[Second])
{
    std::array<VXEnumWord, First + Second> words{};
    std::copy(std::begin(first), std::end(first), words.begin());
    std::copy(std::begin(second), std::end(second), words.begin() + First);
    return words;
}

// These are constants of the compiler because VXEnum takes them as template arguments, which ties
// each handler's parameter to its own list of words.
constexpr auto kItemWords = joined(kSharedWords, kItemOnlyWords);
constexpr auto kPredicateWords = joined(kSharedWords, kPredicateOnlyWords);
// The numbers are those of MediaGrouping, to which tolvMPQuerySetGroupingType casts them.
constexpr VXEnumWord kGroupWords[] = {
    {"title", 0},    {"album", 1}, {"artist", 2},   {"album artist", 3},
    {"composer", 4}, {"genre", 5}, {"playlist", 6}, {"podcast title", 7},
};

// The live queries by the address that names them to scripts.
std::map<const void*, std::unique_ptr<MediaQuery>> gQueries;

using vx_values::stringOf;
using vx_values::textOf;

// The address read from the handle serves only as a key and is never followed, so a released or
// invented handle is simply not found. The table keeps ownership; the pointer holds until the
// query is released.
MediaQuery* queryOf(VXString handle)
{
    void* address = nullptr;
    // Text that does not read as an address takes the same way as an unknown one, and both end in
    // the same exception.
    const auto found = sscanf(textOf(handle).c_str(), "%p", &address) == 1 ? gQueries.find(address) : gQueries.end();
    if (found != gQueries.end())
        return found->second.get();
    VXExceptionRaise("%s", kNoQuery);
    return nullptr;
}

// The pointer leads into the query's kept collections and must not be used after a predicate or
// grouping has changed them.
const MediaCollection* collectionOf(MediaQuery& query, int32_t number)
{
    const std::vector<MediaCollection>& collections = query.collections();
    // The test for at least 1 comes first, so a negative number never reaches the conversion to an
    // unsigned size.
    if (number >= 1 && size_t(number) <= collections.size())
        return &collections[size_t(number) - 1];
    VXExceptionRaise("media collection number is not in range 1 to %d", int(collections.size()));
    return nullptr;
}

// A null from one step passes through the next without a second exception, so the script hears of
// the first failure only. The item stays alive through its collection, not through this pointer.
const MediaItem* itemOf(VXString handle, int32_t collectionNumber, int32_t itemNumber)
{
    MediaQuery* query = queryOf(handle);
    const MediaCollection* collection = query ? collectionOf(*query, collectionNumber) : nullptr;
    if (!collection)
        return nullptr;
    if (itemNumber >= 1 && size_t(itemNumber) <= collection->items.size())
        return collection->items[size_t(itemNumber) - 1].get();
    VXExceptionRaise("media item number is not in range 1 to %d", int(collection->items.size()));
    return nullptr;
}

// Drops the queries that scripts never released, together with what was kept from reading the
// files.
void tolvMPShutdown()
{
    gQueries.clear();
    MediaLibraryForget();
}

VXString tolvMPQueryCreate()
{
    auto query = std::make_unique<MediaQuery>(MediaLibraryRead());
    char handle[32];
    snprintf(handle, sizeof handle, "%p", static_cast<const void*>(query.get()));
    // Passing both arguments together is sound: std::move only casts, and the pointer leaves
    // `query` inside emplace, after get() has been evaluated.
    gQueries.emplace(query.get(), std::move(query));
    return stringOf(handle);
}

// An unknown handle is passed over here without an exception, so releasing the same query twice
// does no more than releasing it once.
void tolvMPQueryRelease(VXString pQueryPointer)
{
    void* address = nullptr;
    if (sscanf(textOf(pQueryPointer).c_str(), "%p", &address) == 1)
        gQueries.erase(address);
}

// For "media types" the value may hold several words, one a line, and an item with any of them
// matches.
void tolvMPQueryAddPredicate(VXString pQueryPointer, VXEnum<kPredicateWords> pProperty, VXString pValue)
{
    if (MediaQuery* query = queryOf(pQueryPointer))
        query->addPredicate(MediaProperty(pProperty.value), textOf(pValue));
}

void tolvMPQuerySetGroupingType(VXString pQueryPointer, VXEnum<kGroupWords> pGroupingType)
{
    if (MediaQuery* query = queryOf(pQueryPointer))
        query->setGrouping(MediaGrouping(pGroupingType.value));
}

// The first count after a change does the filtering and sorting; later calls use the kept result.
int32_t tolvMPQueryCollectionCount(VXString pQueryPointer)
{
    MediaQuery* query = queryOf(pQueryPointer);
    return query ? int32_t(query->collections().size()) : 0;
}

// A query that finds nothing answers 0 for any collection number, since no number could be in
// range. Once there are collections, a number out of range raises an exception.
int32_t tolvMPQueryCollectionItemCount(VXString pQueryPointer, int32_t pCollectionNumer)
{
    MediaQuery* query = queryOf(pQueryPointer);
    if (!query || query->collections().empty())
        return 0;
    const MediaCollection* collection = collectionOf(*query, pCollectionNumer);
    return collection ? int32_t(collection->items.size()) : 0;
}

// As with the item count, an empty query answers quietly, here with an empty title.
VXString tolvMPQueryCollectionTitle(VXString pQueryPointer, int32_t pCollectionNumer)
{
    MediaQuery* query = queryOf(pQueryPointer);
    if (!query || query->collections().empty())
        return stringOf({});
    const MediaCollection* collection = collectionOf(*query, pCollectionNumer);
    return stringOf(collection ? query->title(*collection) : std::string());
}

// The item is looked up before the size is read, so a wrong handle or number is reported ahead of
// a malformed size.
VXData tolvMPItemArtwork(VXString pQueryPointer, int32_t pCollectionNumber, int32_t pItemNumber, VXString pSize)
{
    const MediaItem* item = itemOf(pQueryPointer, pCollectionNumber, pItemNumber);
    if (!item)
        return {};
    float width = 0;
    float height = 0;
    // Blanks in the format match any amount of space, even none: "100,50" and " 100 , 50 " both
    // give two numbers. "100x50" stops after the first and raises the exception.
    if (sscanf(textOf(pSize).c_str(), " %f , %f ", &width, &height) != 2) {
        VXExceptionRaise("size must be width,height");
        return {};
    }
    const std::string png = ArtworkAtSize(item->artwork, width, height);
    return vx_values::dataOf(png);
}

// When the item is not found the exception has already been raised, and the empty text only fills
// the result.
VXString tolvMPItemGet(VXString pQueryPointer, int32_t pCollectionNumber, int32_t pItemNumber,
                       VXEnum<kItemWords> pProperty)
{
    const MediaItem* item = itemOf(pQueryPointer, pCollectionNumber, pItemNumber);
    return stringOf(item ? MediaItemText(*item, MediaProperty(pProperty.value)) : std::string());
}

// Each list names the arguments in the order of the handler's own parameters; a change to one must
// be made in the other.
constexpr VXParameter kQueryParameters[] = {{"pQueryPointer"}};
constexpr VXParameter kPredicateParameters[] = {{"pQueryPointer"}, {"pProperty"}, {"pValue"}};
constexpr VXParameter kGroupingParameters[] = {{"pQueryPointer"}, {"pGroupingType"}};
constexpr VXParameter kCollectionParameters[] = {{"pQueryPointer"}, {"pCollectionNumer"}};
constexpr VXParameter kArtworkParameters[] = {{"pQueryPointer"}, {"pCollectionNumber"}, {"pItemNumber"}, {"pSize"}};
constexpr VXParameter kItemParameters[] = {{"pQueryPointer"}, {"pCollectionNumber"}, {"pItemNumber"}, {"pProperty"}};

// Handlers that answer a value are functions and those that answer nothing are commands. The table
// of queries has no lock, and all the handlers name the same VXThread::System; a new one that uses
// the table should too.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvMPQueryCreate, kVXNoParameters, VXThread::System>("tolvMPQueryCreate"),
    VXCommand<tolvMPQueryRelease, kQueryParameters, VXThread::System>("tolvMPQueryRelease"),
    VXCommand<tolvMPQueryAddPredicate, kPredicateParameters, VXThread::System>("tolvMPQueryAddPredicate"),
    VXCommand<tolvMPQuerySetGroupingType, kGroupingParameters, VXThread::System>("tolvMPQuerySetGroupingType"),
    VXFunction<tolvMPQueryCollectionCount, kQueryParameters, VXThread::System>("tolvMPQueryCollectionCount"),
    VXFunction<tolvMPQueryCollectionItemCount, kCollectionParameters, VXThread::System>(
        "tolvMPQueryCollectionItemCount"),
    VXFunction<tolvMPQueryCollectionTitle, kCollectionParameters, VXThread::System>("tolvMPQueryCollectionTitle"),
    VXFunction<tolvMPItemArtwork, kArtworkParameters, VXThread::System>("tolvMPItemArtwork"),
    VXFunction<tolvMPItemGet, kItemParameters, VXThread::System>("tolvMPItemGet"),
    VXHandlersEnd(),
};

} // namespace

// The table of queries starts empty and needs no setting up, but it must be cleared at the end, so
// the shutdown function is handed over here.
VX_EXTERNAL("tolvMP", kZKExternalHandlers, nullptr, tolvMPShutdown)

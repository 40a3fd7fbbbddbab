/*
 * Keeps a table of class descriptions with their create functions and answers a host's queries
 * from it. The registerClass overloads append one ClassEntry per accepted call and derive the text
 * form the caller did not give. The class info getters then read the form they need by index,
 * while createInstance finds a class by its id and runs its create function. An index is a
 * position in the vector, so it stays meaningful until the table is cleared.
 */
#include "public.sdk/source/main/pluginfactory.h"

#include "pluginterfaces/base/fstrdefs.h"

#include <cstring>

namespace Steinberg
{

CPluginFactory* gPluginFactory = nullptr;

namespace
{

// UTF-16 to 8-bit for the ASCII texts class infos carry; anything outside
// 7-bit ASCII becomes '?' rather than a broken byte sequence.
void narrowCopy(char8* dest, const char16* src, int32 size)
{
    // Stopping at size - 1 keeps room for the terminator, so size must be at least 1. UTF-16 units
    // are converted singly: "é" (0xE9) gives one '?', a character stored as a surrogate pair gives
    // two.
    int32 i = 0;
    for (; i < size - 1 && src[i] != 0; ++i)
        dest[i] = src[i] < 0x80 ? static_cast<char8>(src[i]) : '?';
    dest[i] = 0;
}

void toAscii(PClassInfo2& dest, const PClassInfoW& src)
{
    dest = PClassInfo2();
    std::memcpy(dest.cid, src.cid, sizeof(TUID));
    dest.cardinality = src.cardinality;
    strncpy8(dest.category, src.category, PClassInfo::kCategorySize);
    narrowCopy(dest.name, src.name, PClassInfo::kNameSize);
    dest.classFlags = src.classFlags;
    strncpy8(dest.subCategories, src.subCategories, PClassInfo2::kSubCategoriesSize);
    narrowCopy(dest.vendor, src.vendor, PClassInfo2::kVendorSize);
    narrowCopy(dest.version, src.version, PClassInfo2::kVersionSize);
    narrowCopy(dest.sdkVersion, src.sdkVersion, PClassInfo2::kVersionSize);
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info)
    : factoryInfo(info){FUNKNOWN_CTOR}

      CPluginFactory::~CPluginFactory()
{
    // Another factory may live beside the global one; destroying that one must leave the module's
    // pointer alone.
    if (gPluginFactory == this)
        gPluginFactory = nullptr;
    FUNKNOWN_DTOR
}

IMPLEMENT_REFCOUNT(CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID _iid, void** obj)
{
    // A matching macro casts, takes a reference for the caller and returns at once, so the lines
    // below the four tests run only for an unknown id. FUnknown is answered through the
    // IPluginFactory base.
    QUERY_INTERFACE(_iid, obj, IPluginFactory::iid, IPluginFactory)
    QUERY_INTERFACE(_iid, obj, IPluginFactory2::iid, IPluginFactory2)
    QUERY_INTERFACE(_iid, obj, IPluginFactory3::iid, IPluginFactory3)
    QUERY_INTERFACE(_iid, obj, FUnknown::iid, IPluginFactory)
    *obj = nullptr;
    return kNoInterface;
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunction createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    // PClassInfo carries no vendor, version or subcategories; those fields keep what the
    // PClassInfo2 constructor sets. The PClassInfo2 overload then builds the entry.
    PClassInfo2 info2;
    std::memcpy(info2.cid, info->cid, sizeof(TUID));
    info2.cardinality = info->cardinality;
    strncpy8(info2.category, info->category, PClassInfo::kCategorySize);
    strncpy8(info2.name, info->name, PClassInfo::kNameSize);
    return registerClass(&info2, createFunc, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunc,
                                   void* context)
{
    if (!info || !createFunc)
        return false;
    ClassEntry entry;
    entry.info8 = *info;
    entry.info16.fromAscii(*info);
    entry.createFunc = createFunc;
    entry.context = context;
    entry.isUnicode = false;
    // Duplicates are not looked for: a second registration of the same id is counted and listed as
    // well, but createInstance stops at the first match.
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunction createFunc,
                                   void* context)
{
    if (!info || !createFunc)
        return false;
    ClassEntry entry;
    entry.info16 = *info;
    toAscii(entry.info8, *info);
    entry.createFunc = createFunc;
    entry.context = context;
    entry.isUnicode = true;
    classes.push_back(entry);
    return true;
}

bool CPluginFactory::isClassRegistered(const FUID& cid)
{
    // The three registration paths all fill info16.cid, so this comparison covers classes
    // described in either text form.
    for (const auto& entry : classes)
        if (FUnknownPrivate::iidEqual(cid.toTUID(), entry.info16.cid))
            return true;
    return false;
}

void CPluginFactory::removeAllClasses()
{
    classes.clear();
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    std::memcpy(info, &factoryInfo, sizeof(PFactoryInfo));
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    // With three classes registered, indexes 0 to 2 pass; with none, even 0 is refused.
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    // The 8-bit form is read without looking at isUnicode, so a class registered in UTF-16 is
    // listed here too, with '?' for the non-ASCII characters of its name.
    const ClassEntry& entry = classes[static_cast<size_t>(index)];
    *info = PClassInfo();
    std::memcpy(info->cid, entry.info8.cid, sizeof(TUID));
    info->cardinality = entry.info8.cardinality;
    strncpy8(info->category, entry.info8.category, PClassInfo::kCategorySize);
    strncpy8(info->name, entry.info8.name, PClassInfo::kNameSize);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    const ClassEntry& entry = classes[static_cast<size_t>(index)];
    if (entry.isUnicode)
    {
        // A class described in UTF-16 is offered through getClassInfoUnicode only.
        *info = PClassInfo2();
        return kResultFalse;
    }
    *info = entry.info8;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info16;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !_iid)
        return kInvalidArgument;
    for (const auto& entry : classes)
    {
        // Despite its string type, cid holds the raw bytes of a TUID, which may include zeros, so
        // a string comparison would stop too early.
        if (std::memcmp(entry.info16.cid, cid, sizeof(TUID)) != 0)
            continue;
        FUnknown* instance = entry.createFunc(entry.context);
        if (!instance)
            return kNoInterface;
        // The interface asked for holds its own reference; the creation one goes.
        tresult result = instance->queryInterface(_iid, obj);
        // If the create function returns an object with one reference, a successful query raises
        // it to two and this release leaves one for the caller. After a failed query the same
        // release drops the last reference, and the object goes away.
        instance->release();
        if (result != kResultOk)
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
    return kNotImplemented;
}

} // namespace Steinberg

// The class factory stand-in: class descriptions in all three forms, instance
// creation and reference counting, and the process-wide factory pointer.
#include "public.sdk/source/main/pluginfactory.h"

#include "pluginterfaces/base/funknown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;

namespace
{

// A minimal object that counts its living instances.
class Counted : public FUnknown
{
  public:
    // Shared by the whole process, so it outlives each test. Comparing it with 0 after a release
    // or a failed creation shows whether an object leaked.
    static int alive;
    Counted() { ++alive; }
    virtual ~Counted() { --alive; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            // The caller gets a reference of its own, on top of the one held since construction.
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override
    {
        if (--refs == 0)
        {
            // The count lives in the object being deleted, so the result here is a literal 0, not
            // refs.
            delete this;
            return 0;
        }
        return refs;
    }
    static FUnknown* create(void* context)
    {
        // The context is an int that counts creations. The fixture passes one for the first class
        // alone, hence the null check.
        if (context)
            ++*static_cast<int*>(context);
        return new Counted;
    }

  private:
    // Starts at 1: whoever calls create owns that reference and has to release it.
    uint32 refs = 1;
};
int Counted::alive = 0;

const TUID kFirst = INLINE_UID(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const TUID kSecond = INLINE_UID(0x55555555, 0x66666666, 0x77777777, 0x88888888);
const TUID kThird = INLINE_UID(0x99999999, 0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC);
// Stays unregistered in every test; it also serves as an interface id that nothing answers to.
const TUID kUnknown = INLINE_UID(0x01010101, 0x02020202, 0x03030303, 0x04040404);

class PluginFactoryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The static count carries over from earlier tests in the same process, so each test
        // starts it afresh.
        Counted::alive = 0;
        factory = new CPluginFactory(PFactoryInfo("Maker", "https://maker.example",
                                                  "mail@maker.example", PFactoryInfo::kUnicode));
        // The descriptions are locals that end with SetUp, while the tests read the classes back
        // later, so they rely on the factory keeping its own data.
        PClassInfo2 second(kSecond, 1, "Component Controller Class", "Second", 0, "", "Other",
                           "2.0.0.0", "VST 3.5.0");
        PClassInfo first(kFirst, PClassInfo::kManyInstances, "Audio Module Class", "First");
        PClassInfoW third(kThird, 3, "Audio Module Class", u"Third \u00e9", 1, "Fx|Delay", u"Wide",
                          u"3.0", u"VST 3.7.2");
        // The order of these calls, not of the declarations above, sets the indexes: first is 0,
        // second 1, third 2. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(factory->registerClass(&first, Counted::create, &created));
        ASSERT_TRUE(factory->registerClass(&second, Counted::create));
        ASSERT_TRUE(factory->registerClass(&third, Counted::create));
    }
    void TearDown() override
    {
        // Null when a test has already given up the last reference itself.
        if (factory)
            factory->release();
    }

    CPluginFactory* factory = nullptr;
    int created = 0;
};

TEST_F(PluginFactoryTest, FactoryInfoIsReturnedAsGiven)
{
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Maker");
    EXPECT_STREQ(info.url, "https://maker.example");
    EXPECT_STREQ(info.email, "mail@maker.example");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST_F(PluginFactoryTest, ClassesAreListedInRegistrationOrderInEveryForm)
{
    ASSERT_EQ(factory->countClasses(), 3);
    const TUID* ids[] = {&kFirst, &kSecond, &kThird};
    const char* names[] = {"First", "Second", "Third ?"};
    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(i, &info), kResultOk);
        EXPECT_EQ(std::memcmp(info.cid, *ids[i], sizeof(TUID)), 0);
        EXPECT_STREQ(info.name, names[i]);
        // The 8-bit and Unicode forms must agree on the id at each index. getClassInfo2 is left
        // out because it declines index 2.
        PClassInfoW wide;
        ASSERT_EQ(factory->getClassInfoUnicode(i, &wide), kResultOk);
        EXPECT_EQ(std::memcmp(wide.cid, *ids[i], sizeof(TUID)), 0);
    }
    // The nearest values outside the valid range 0 to 2, one on each side.
    for (int32 bad : {-1, 3})
    {
        PClassInfo info;
        PClassInfo2 info2;
        PClassInfoW wide;
        EXPECT_EQ(factory->getClassInfo(bad, &info), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(bad, &info2), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(bad, &wide), kInvalidArgument);
    }
}

TEST_F(PluginFactoryTest, EightBitDescriptionsCarryEveryField)
{
    PClassInfo2 info;
    ASSERT_EQ(factory->getClassInfo2(1, &info), kResultOk);
    EXPECT_EQ(info.cardinality, 1);
    EXPECT_STREQ(info.category, "Component Controller Class");
    EXPECT_STREQ(info.vendor, "Other");
    EXPECT_STREQ(info.version, "2.0.0.0");
    EXPECT_STREQ(info.sdkVersion, "VST 3.5.0");

    // A class given as PClassInfo has empty extras.
    ASSERT_EQ(factory->getClassInfo2(0, &info), kResultOk);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "");
    EXPECT_STREQ(info.version, "");

    PClassInfoW wide;
    ASSERT_EQ(factory->getClassInfoUnicode(1, &wide), kResultOk);
    // Building a u16string compares the characters; comparing the arrays directly would compare
    // addresses.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.name)), u"Second");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.sdkVersion)), u"VST 3.5.0");
}

TEST_F(PluginFactoryTest, UnicodeClassesAreOfferedOnlyAsUnicode)
{
    PClassInfo2 info;
    // Index 2 is valid, so the answer is kResultFalse and not kInvalidArgument. The plain
    // getClassInfo still describes this class, with its converted name.
    EXPECT_EQ(factory->getClassInfo2(2, &info), kResultFalse);
    PClassInfoW wide;
    ASSERT_EQ(factory->getClassInfoUnicode(2, &wide), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.name)), u"Third \u00e9");
    EXPECT_EQ(wide.classFlags, 1u);
    EXPECT_STREQ(wide.subCategories, "Fx|Delay");
}

TEST_F(PluginFactoryTest, CreateInstancePassesTheContextAndHandsOverOneReference)
{
    void* obj = nullptr;
    // The object starts with 1 reference and the successful query makes it 2. The factory has to
    // drop the creation reference, so that the caller's single release below returns 0 and
    // destroys the object.
    ASSERT_EQ(factory->createInstance(kFirst, FUnknown::iid, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(PluginFactoryTest, CreateInstanceFailsCleanly)
{
    // A non-null start value makes the null check afterwards meaningful: the failing call itself
    // must have cleared the pointer.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(kUnknown, FUnknown::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    // The class exists but lacks the interface: the new object must not leak.
    obj = reinterpret_cast<void*>(1);
    // Counted answers FUnknown alone, so create runs and the query then fails without adding a
    // reference. Releasing the creation reference brings the living count back to 0.
    EXPECT_EQ(factory->createInstance(kFirst, IPluginFactory::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(PluginFactoryTest, AnswersEveryFactoryInterface)
{
    for (const TUID* iid : {&FUnknown::iid.toTUID(), &IPluginFactory::iid.toTUID(),
                            &IPluginFactory2::iid.toTUID(), &IPluginFactory3::iid.toTUID()})
    {
        void* obj = nullptr;
        ASSERT_EQ(factory->queryInterface(*iid, &obj), kResultOk);
        EXPECT_EQ(obj, static_cast<IPluginFactory*>(factory));
        // Balances the reference added by the successful query; otherwise the release in TearDown
        // would not be the last one.
        factory->release();
    }
    void* obj = nullptr;
    EXPECT_EQ(factory->queryInterface(kUnknown, &obj), kNoInterface);
}

TEST_F(PluginFactoryTest, RegistrationWithoutDescriptionOrFunctionFails)
{
    PClassInfo info(kUnknown, 1, "Audio Module Class", "x");
    // The cast selects one registerClass overload, since a bare nullptr would fit several.
    EXPECT_FALSE(factory->registerClass(static_cast<const PClassInfo*>(nullptr), Counted::create));
    EXPECT_FALSE(factory->registerClass(&info, nullptr));
    // Still the three classes from SetUp: a refused registration leaves no entry behind.
    EXPECT_EQ(factory->countClasses(), 3);
    EXPECT_TRUE(factory->isClassRegistered(FUID::fromTUID(kThird)));
    EXPECT_FALSE(factory->isClassRegistered(FUID::fromTUID(kUnknown)));
}

TEST_F(PluginFactoryTest, TheProcessWidePointerIsClearedWithItsFactory)
{
    // Plain assignment takes no reference. The count goes from 1 to 2 with addRef, then to 1,
    // where the pointer must survive, and to 0, where it must be cleared.
    gPluginFactory = factory;
    factory->addRef();
    EXPECT_EQ(factory->release(), 1u);
    EXPECT_EQ(gPluginFactory, factory);
    EXPECT_EQ(factory->release(), 0u);
    // Keeps TearDown from releasing the factory that was just destroyed.
    factory = nullptr;
    EXPECT_EQ(gPluginFactory, nullptr);
}

} // namespace

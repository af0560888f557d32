// The description objects: each records what the plug-in adds to it and gives it back to the
// host unchanged, in the order it was added.

#include "Descriptions.h"

#include <string>
#include <utility>
#include <vector>

namespace AAXStandIn
{
namespace
{
// Builds the tree a plug-in describes itself with: a collection owns effects, an effect owns
// components, and effects and components own property maps. Each New call makes a child, keeps it
// and lends out a bare pointer. AddEffect and AddComponent then move the child from the made list
// to the list the host reads, so a child that was made but not added stays hidden yet is still
// freed with its parent. Texts are copied on the way in, and the index getters answer out-of-range
// requests with null or a marker value.
const char* textAt (const std::vector<std::string>& texts, int32_t index)
{
    // The pointer looks into the stored string, so adding another text to the same list can end
    // its validity.
    return index >= 0 && index < (int32_t) texts.size() ? texts[(size_t) index].c_str() : nullptr;
}

// Lends the item without giving up ownership. The object sits on the heap, so the pointer survives
// growth of the list.
template <typename T>
const T* itemAt (const std::vector<std::unique_ptr<T>>& items, int32_t index)
{
    return index >= 0 && index < (int32_t) items.size() ? items[(size_t) index].get() : nullptr;
}

// Property maps belong to the description that made them, whether or not it is given them back.
template <typename T>
bool owns (const std::vector<std::unique_ptr<T>>& items, const void* item)
{
    // The stored maps are never null, so a null item matches nothing and callers need no null
    // check of their own. Comparing bare addresses relies on the interface being the only base of
    // PropertyMap.
    for (const auto& owned : items)
        if (owned.get() == item)
            return true;
    return false;
}

// A list of pairs rather than a keyed map, because the host reads the properties back by position
// as well as by identifier.
class PropertyMap final : public AAX_IPropertyMap
{
public:
    AAX_CBoolean GetProperty (AAX_EProperty property, AAX_CPropertyValue* value) const override
    {
        for (const auto& [id, stored] : properties)
            if (id == property)
            {
                // A caller that only wants to know whether the property is there may pass null.
                if (value != nullptr)
                    *value = stored;
                return 1;
            }
        return 0;
    }

    // A property added twice keeps its first value: a description that contradicts itself is
    // the plug-in's fault, which the host sees in GetPropertyCount.
    AAX_Result AddProperty (AAX_EProperty property, AAX_CPropertyValue value) override
    {
        // Duplicates are stored too. After adding 5 and then 7 under one identifier, GetProperty
        // gives 5 while GetPropertyCount gives 2.
        properties.emplace_back (property, value);
        return AAX_SUCCESS;
    }

    int32_t GetPropertyCount() const override { return (int32_t) properties.size(); }

    AAX_EProperty GetPropertyAt (int32_t index) const override
    {
        return index >= 0 && index < GetPropertyCount() ? properties[(size_t) index].first : AAX_eProperty_NoID;
    }

private:
    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties;
};

// Collects the layout of one algorithm context. Most of the field calls end in add, which refuses
// negative and repeated indices, so the recorded fields have distinct indices.
class ComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
    AAX_Result AddAudioIn (AAX_CFieldIndex field) override { return add (field, AAX_eFieldKind_AudioIn, sizeof (float**)); }
    AAX_Result AddAudioOut (AAX_CFieldIndex field) override { return add (field, AAX_eFieldKind_AudioOut, sizeof (float**)); }
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) override { return add (field, AAX_eFieldKind_AudioBufferLength, sizeof (int32_t)); }
    AAX_Result AddSideChainIn (AAX_CFieldIndex field) override { return add (field, AAX_eFieldKind_SideChainIn, sizeof (int32_t)); }
    AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t size) override { return add (field, AAX_eFieldKind_DataInPort, size); }

    AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size) override
    {
        // The sign is tested before the cast, since -1 would otherwise become a block of
        // 4294967295 bytes. A size of zero is accepted.
        return size < 0 ? AAX_ERROR_INVALID_ARGUMENT : add (field, AAX_eFieldKind_PrivateData, (uint32_t) size);
    }

    AAX_Result AddMeters (AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t count) override
    {
        // Here the size holds the number of meters, not bytes: three meters are recorded as 3. The
        // identifiers are not kept, and a null list is accepted when the count is zero.
        return meterIDs == nullptr && count > 0 ? AAX_ERROR_NULL_OBJECT : add (field, AAX_eFieldKind_Meters, count);
    }

    AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType, const char*, uint32_t) override
    {
        return add (field, AAX_eFieldKind_MIDINode, sizeof (void*));
    }

    AAX_Result AddAuxOutputStem (AAX_CFieldIndex, int32_t, const char*) override
    {
        // Only counted: the field index is not recorded, so GetFieldCount stays as it was.
        ++auxOutputs;
        return AAX_SUCCESS;
    }

    AAX_IPropertyMap* NewPropertyMap() override
    {
        maps.push_back (std::make_unique<PropertyMap>());
        return maps.back().get();
    }

    AAX_Result AddProcessProcNative (AAX_CProcessProc proc, AAX_IPropertyMap* properties) override
    {
        // A null map, or one made by another description, is refused, and the procedure set before
        // stays in place. A later successful call replaces both procedure and properties.
        if (proc == nullptr || ! owns (maps, properties))
            return AAX_ERROR_NULL_OBJECT;
        processProc = proc;
        processProperties = properties;
        return AAX_SUCCESS;
    }

    int32_t GetFieldCount() const override { return (int32_t) fields.size(); }

    AAX_SFieldDescription GetField (int32_t index) const override
    {
        // An index of -1 marks the absence of a field; add refuses negative indices, so no
        // recorded field can look like it.
        return index >= 0 && index < GetFieldCount() ? fields[(size_t) index] : AAX_SFieldDescription { -1, AAX_eFieldKind_PrivateData, 0 };
    }

    int32_t GetAuxOutputCount() const override { return auxOutputs; }
    AAX_CProcessProc GetProcessProcNative() const override { return processProc; }
    const AAX_IPropertyMap* GetProcessProperties() const override { return processProperties; }

private:
    // A field may be described once.
    AAX_Result add (AAX_CFieldIndex field, AAX_EFieldKind kind, uint32_t size)
    {
        if (field < 0)
            return AAX_ERROR_INVALID_ARGUMENT;
        for (const auto& existing : fields)
            if (existing.index == field)
                return AAX_ERROR_INVALID_ARGUMENT;
        fields.push_back ({ field, kind, size });
        return AAX_SUCCESS;
    }

    std::vector<AAX_SFieldDescription> fields;
    std::vector<std::unique_ptr<PropertyMap>> maps;
    int32_t auxOutputs = 0;
    AAX_CProcessProc processProc = nullptr;
    // Points into maps, which keeps the object alive as long as this descriptor.
    const AAX_IPropertyMap* processProperties = nullptr;
};

// Gathers one effect. It keeps names and procedures for reading back, but reduces meters to a
// count and categories to a single mask.
class EffectDescriptor final : public AAX_IEffectDescriptor
{
public:
    AAX_Result AddName (const char* name) override { return addText (names, name); }

    AAX_Result AddCategory (uint32_t category) override
    {
        // Categories are bits that accumulate: adding 1 and then 4 gives 5, and adding 4 again
        // changes nothing.
        categories |= category;
        return AAX_SUCCESS;
    }

    AAX_IPropertyMap* NewPropertyMap() override
    {
        maps.push_back (std::make_unique<PropertyMap>());
        return maps.back().get();
    }

    AAX_Result AddMeterDescription (AAX_CTypeID, const char* name, AAX_IPropertyMap* properties) override
    {
        // The name is required but not stored, and neither is the meter's identifier.
        if (name == nullptr || ! owns (maps, properties))
            return AAX_ERROR_NULL_OBJECT;
        ++meters;
        return AAX_SUCCESS;
    }

    AAX_Result AddResourceInfo (AAX_EResourceType, const char* info) override { return addText (resources, info); }

    AAX_Result AddProcPtr (void* proc, AAX_CProcPtrID id) override
    {
        if (proc == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        // Nothing checks for a repeated id; GetProcPtr searches from the front, so the first
        // procedure added under an id is the one found.
        procs.emplace_back (id, proc);
        return AAX_SUCCESS;
    }

    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        made.push_back (std::make_unique<ComponentDescriptor>());
        return made.back().get();
    }

    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override
    {
        for (auto& candidate : made)
            if (candidate.get() == component)
            {
                // Only ownership moves, so the plug-in's pointer stays valid. The entry left
                // behind in made is null, so offering the same component again finds no match and
                // is refused.
                components.push_back (std::move (candidate));
                return AAX_SUCCESS;
            }
        return AAX_ERROR_NULL_OBJECT;
    }

    int32_t GetNameCount() const override { return (int32_t) names.size(); }
    const char* GetName (int32_t index) const override { return textAt (names, index); }
    uint32_t GetCategories() const override { return categories; }
    int32_t GetMeterCount() const override { return meters; }
    int32_t GetResourceCount() const override { return (int32_t) resources.size(); }

    void* GetProcPtr (AAX_CProcPtrID id) const override
    {
        for (const auto& [procID, proc] : procs)
            if (procID == id)
                return proc;
        return nullptr;
    }

    int32_t GetComponentCount() const override { return (int32_t) components.size(); }
    const AAX_IComponentDescriptor* GetComponent (int32_t index) const override { return itemAt (components, index); }

private:
    static AAX_Result addText (std::vector<std::string>& texts, const char* text)
    {
        if (text == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        texts.emplace_back (text);
        return AAX_SUCCESS;
    }

    std::vector<std::string> names, resources;
    uint32_t categories = 0;
    int32_t meters = 0;
    std::vector<std::pair<AAX_CProcPtrID, void*>> procs;
    std::vector<std::unique_ptr<PropertyMap>> maps;
    // Made and not (yet) added, then added in their order.
    std::vector<std::unique_ptr<ComponentDescriptor>> made, components;
};

// The root of the description, whose destruction frees every effect, component and map below it.
class Collection final : public AAX_ICollection
{
public:
    // No host stands behind this collection, so a plug-in must be ready for null here.
    const AAX_IDescriptionHost* DescriptionHost() const override { return nullptr; }

    AAX_IEffectDescriptor* NewDescriptor() override
    {
        made.push_back (std::make_unique<EffectDescriptor>());
        return made.back().get();
    }

    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* effect) override
    {
        if (effectID == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        for (auto& candidate : made)
            if (candidate.get() == effect)
            {
                // The effect and its identifier are appended together, which keeps effects and
                // effectIDs in step: one index reads both. Identifiers are not compared, so a
                // repeated one is accepted.
                effects.push_back (std::move (candidate));
                effectIDs.emplace_back (effectID);
                return AAX_SUCCESS;
            }
        return AAX_ERROR_NULL_OBJECT;
    }

    AAX_Result SetManufacturerName (const char* name) override
    {
        if (name == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        manufacturer = name;
        return AAX_SUCCESS;
    }

    AAX_Result AddPackageName (const char* name) override
    {
        if (name == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        packageNames.emplace_back (name);
        return AAX_SUCCESS;
    }

    AAX_Result SetPackageVersion (uint32_t version) override
    {
        packageVersion = version;
        return AAX_SUCCESS;
    }

    // Gives an empty text, not null, until a name is set; setting another name can end the
    // validity of the pointer.
    const char* GetManufacturerName() const override { return manufacturer.c_str(); }
    int32_t GetPackageNameCount() const override { return (int32_t) packageNames.size(); }
    const char* GetPackageName (int32_t index) const override { return textAt (packageNames, index); }
    uint32_t GetPackageVersion() const override { return packageVersion; }
    int32_t GetEffectCount() const override { return (int32_t) effects.size(); }
    const char* GetEffectID (int32_t index) const override { return textAt (effectIDs, index); }
    const AAX_IEffectDescriptor* GetEffect (int32_t index) const override { return itemAt (effects, index); }

private:
    std::vector<std::unique_ptr<EffectDescriptor>> made, effects;
    std::vector<std::string> effectIDs, packageNames;
    std::string manufacturer;
    uint32_t packageVersion = 0;
};
} // namespace

// The caller owns the result. Pointers read from it, down to names and property maps, end with it,
// so it must outlive the host's use of them.
std::unique_ptr<AAX_ICollection> makeCollection()
{
    return std::make_unique<Collection>();
}
} // namespace AAXStandIn

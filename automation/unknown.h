#pragma once
/// @file
/// Reference-counted interfaces and the dispatch interface.
///
/// Every published interface is an abstract class without a virtual
/// destructor whose virtual functions appear in type-library order after the
/// three IUnknown and the four IDispatch functions, so function-table entry N
/// is the N-th virtual function (entry 7 is a dual interface's first member).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "automation/guid.h"
#include "automation/hresult.h"

namespace automation {

class Variant;
struct InterfaceDescription;

/// The number that names a member of a dispatch interface.
using DISPID = std::int32_t;
/// A locale identifier; the components ignore it (texts are Russian and
/// numbers follow the user's decimal separator).
using LCID = std::uint32_t;

/// What GetIDsOfNames puts in the slot of a name it does not know.
inline constexpr DISPID DISPID_UNKNOWN = -1;
/// The standard DISPID of a control's About box.
inline constexpr DISPID DISPID_ABOUTBOX = -552;

/// The interface every object answers.
extern const Guid IID_IUnknown;
/// The interface of late-bound calls by DISPID.
extern const Guid IID_IDispatch;

/// The base of every interface: asking an object for another of its
/// interfaces, and counting the references that keep it alive.
class IUnknown {
public:
    /// Stores in *object the interface iid with a new reference (S_OK), or
    /// null and E_NOINTERFACE when the object has none; E_POINTER for a null
    /// object.
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    /// Takes one more reference; returns the new count (for debugging only).
    virtual std::uint32_t AddRef() = 0;
    /// Gives one reference back; the object deletes itself at zero. Returns
    /// the new count (for debugging only).
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

/// How Invoke is asked to use a member.
enum InvokeKind : std::uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
};

/// Arguments of one Invoke, in declaration order (first parameter first;
/// not reversed, as the platform this model imitates passes them).
/// For a property put the new value is the last element. By-reference
/// arguments are Variants of the by-reference kind pointing at the caller's
/// storage.
struct DispParams {
    std::vector<Variant> args;  ///<  The arguments, first parameter first.
};

/// What a failing member reported (DISP_E_EXCEPTION).
struct ExcepInfo {
    HRESULT scode = S_OK;  ///<  The failure, as an HRESULT.
    std::string source;  ///<  Who failed: the ProgID of the component, say.
    std::string description;  ///<  What went wrong, for the user.
};

/// Late-bound calls: a member is looked up by name (GetIDsOfNames) and
/// called by its DISPID with Variant arguments (Invoke). The helpers
/// invokeMethod, getProperty and putProperty of dispatch.h wrap it.
class IDispatch : public IUnknown {
public:
    /// 1 when GetTypeInfo can describe this interface.
    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    /// The description of the interface this dispatch serves.
    virtual HRESULT GetTypeInfo(std::uint32_t index, LCID lcid, const InterfaceDescription** info) = 0;
    /// Names compare without regard to letter case; unknown names give
    /// DISP_E_UNKNOWNNAME with DISPID_UNKNOWN in their slot.
    virtual HRESULT GetIDsOfNames(const Guid& iid, const std::string* names, std::uint32_t count, LCID lcid,
                                  DISPID* ids) = 0;
    /// argError receives the 0-based index (in declaration order) of the
    /// argument that failed coercion.
    virtual HRESULT Invoke(DISPID member, const Guid& iid, LCID lcid, std::uint16_t flags, DispParams& params,
                           Variant* result, ExcepInfo* excepInfo, std::uint32_t* argError) = 0;

protected:
    ~IDispatch() = default;
};

/// Owning smart pointer for interfaces: AddRef on copy, Release on reset.
template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    /// An empty pointer.
    ComPtr(std::nullptr_t) noexcept {}
    /// Takes a new reference.
    explicit ComPtr(T* p) noexcept : m_p(p) { if (m_p) m_p->AddRef(); }
    /// Shares other's object (one more reference).
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.m_p) {}
    /// Takes other's reference; other is left empty.
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
    /// From a pointer to a derived interface (one more reference).
    ComPtr(const ComPtr<U>& other) noexcept : ComPtr(static_cast<T*>(other.get())) {}
    ~ComPtr() { reset(); }
    /// Shares other's object, releasing the one held before.
    ComPtr& operator=(ComPtr other) noexcept { std::swap(m_p, other.m_p); return *this; }

    /// Adopts a reference the caller already owns (the result of
    /// QueryInterface or of a factory).
    static ComPtr adopt(T* p) noexcept { ComPtr c; c.m_p = p; return c; }
    /// Hands the reference to the caller, who releases it; leaves this empty.
    T* detach() noexcept { return std::exchange(m_p, nullptr); }
    /// Releases the object (if any); leaves this empty.
    void reset() noexcept { if (T* p = std::exchange(m_p, nullptr)) p->Release(); }

    /// The interface, without a new reference; null when empty.
    T* get() const noexcept { return m_p; }
    /// Calls the interface; the pointer must not be empty.
    T* operator->() const noexcept { return m_p; }
    /// The interface; the pointer must not be empty.
    T& operator*() const noexcept { return *m_p; }
    /// True when the pointer holds an object.
    explicit operator bool() const noexcept { return m_p != nullptr; }
    /// For out-parameters: releases the current pointer first.
    T** put() noexcept { reset(); return &m_p; }

    /// QueryInterface for Q; an empty pointer when the object lacks it.
    template <class Q>
    ComPtr<Q> as(const Guid& iid) const
    {
        void* out = nullptr;
        if (m_p && succeeded(m_p->QueryInterface(iid, &out)))
            return ComPtr<Q>::adopt(static_cast<Q*>(out));
        return {};
    }

    /// Whether both hold the same interface pointer.
    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.m_p == b.m_p; }

private:
    T* m_p = nullptr;
};

/// Implements AddRef/Release for a component class; the class answers
/// QueryInterface itself. Objects start with a count of 0 and are owned by
/// the first ComPtr that takes them (ComPtr<T>(new X)).
class RefCounted {
public:
    /// One more reference; returns the new count.
    std::uint32_t addRef() noexcept { return ++m_count; }
    /// Returns the new count; the caller deletes the object at 0.
    std::uint32_t release() noexcept { return --m_count; }
    /// The references held now.
    std::uint32_t refCount() const noexcept { return m_count; }

private:
    std::uint32_t m_count = 0;
};

/// Reference counting for a class that implements the interfaces given: it
/// counts AddRef and Release for all of them and deletes itself at zero; the
/// class answers QueryInterface itself.
template <class... Interfaces>
class CountedObject : public Interfaces... {
public:
    CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;
    virtual ~CountedObject() = default;

    /// Counts one more reference for every interface of the object.
    std::uint32_t AddRef() override { return m_refs.addRef(); }
    /// Gives one reference back and deletes the object at zero.
    std::uint32_t Release() override
    {
        const std::uint32_t count = m_refs.release();
        if (count == 0)
            delete this;
        return count;
    }

private:
    RefCounted m_refs;
};

/// The IUnknown half of a class that implements one interface I: it answers
/// QueryInterface for IID_IUnknown and each of iids (I and the bases it may be
/// asked for), counts references and deletes itself at zero.
///   class Site final : public UnknownObject<IControlSite, IID_IControlSite> { ... };
template <class I, const Guid&... iids>
class UnknownObject : public CountedObject<I> {
public:
    /// Answers IID_IUnknown and each of iids with I, E_NOINTERFACE otherwise.
    HRESULT QueryInterface(const Guid& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || ((iid == iids) || ...)) {
            *object = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
};

/// Live objects of a server library, for DllCanUnloadNow: a server class
/// counts its instances with ServerLock in its constructor and destructor.
class ServerObjectCounter {
public:
    /// One more live object (or lock of the server).
    void lock() noexcept { ++m_count; }
    /// One live object fewer.
    void unlock() noexcept { --m_count; }
    /// The live objects; DllCanUnloadNow answers S_OK at 0.
    long count() const noexcept { return m_count; }

private:
    long m_count = 0;
};

} // namespace automation

// Basic types of the toolkit: strings, geometry, colours, reference-counted objects and
// the class test ("is of class X") that walks the base chain.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include <atomic>
#include <cwchar>
#include <memory>

namespace SOUI {

using SStringW = std::wstring;

// Colours are 0xAABBGGRR: alpha on top, red in the low byte.
using COLORREF32 = DWORD;
// The alpha byte is 0, so opaque white (0xFFFFFFFF) stays distinct from it, but fully transparent
// white has this same value.
constexpr COLORREF32 CR_INVALID = 0x00FFFFFF;
// RGBA(0x11, 0x22, 0x33, 0xFF) gives 0xFF332211. Each byte is widened to unsigned before the
// shift, since a plain BYTE would promote to signed int and an alpha of 0x80 or more would reach
// the sign bit.
constexpr COLORREF32 RGBA(BYTE r, BYTE g, BYTE b, BYTE a)
{
    return (COLORREF32)r | ((COLORREF32)g << 8) | ((COLORREF32)b << 16) | ((COLORREF32)a << 24);
}
constexpr BYTE GetAValue(COLORREF32 c) { return (BYTE)(c >> 24); }

struct CPoint : POINT {
    CPoint() { x = y = 0; }
    CPoint(int px, int py)
    {
        x = px;
        y = py;
    }
    CPoint(POINT p)
    {
        x = p.x;
        y = p.y;
    }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CSize : SIZE {
    CSize() { cx = cy = 0; }
    CSize(int w, int h)
    {
        cx = w;
        cy = h;
    }
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

struct CRect : RECT {
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r)
    {
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
    }
    CRect(POINT pt, SIZE sz)
    {
        left = pt.x;
        top = pt.y;
        right = pt.x + sz.cx;
        bottom = pt.y + sz.cy;
    }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Every point of r lies in this rectangle.
    bool ContainsRect(const RECT& r) const
    {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(const RECT& m) { DeflateRect(m.left, m.top, m.right, m.bottom); }
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Both return false and leave an all-zero rectangle when the result is empty.
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        left = a.left > b.left ? a.left : b.left;
        top = a.top > b.top ? a.top : b.top;
        right = a.right < b.right ? a.right : b.right;
        bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // Union that ignores empty operands.
    bool UnionRect(const RECT& a, const RECT& b)
    {
        CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            *this = rb.IsRectEmpty() ? CRect() : rb;
            return !IsRectEmpty();
        }
        if (rb.IsRectEmpty()) {
            *this = ra;
            return true;
        }
        left = ra.left < rb.left ? ra.left : rb.left;
        top = ra.top < rb.top ? ra.top : rb.top;
        right = ra.right > rb.right ? ra.right : rb.right;
        bottom = ra.bottom > rb.bottom ? ra.bottom : rb.bottom;
        return true;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

// Reference counting in the COM manner: objects start with one reference.
struct IObjRef {
    virtual ~IObjRef() = default;
    virtual long AddRef() = 0;
    virtual long Release() = 0;
};

template <class T>
class TObjRefImpl : public T {
public:
    long AddRef() override { return ++m_refs; }
    long Release() override
    {
        // The count is kept in a local because OnFinalRelease normally deletes the object, after
        // which m_refs can no longer be read.
        long r = --m_refs;
        if (r == 0) OnFinalRelease();
        return r;
    }
    long RefCount() const { return m_refs; }

protected:
    // Runs once the count reaches zero; a class that must be disposed of differently overrides
    // this.
    virtual void OnFinalRelease() { delete this; }
    std::atomic<long> m_refs{1};
};

// Smart pointer that holds one reference.
template <class T>
class SAutoRefPtr {
public:
    SAutoRefPtr() = default;
    // Adds a reference of its own, so the caller keeps theirs. A freshly created object belongs in
    // Attach instead, or its count would stand at 2.
    SAutoRefPtr(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    SAutoRefPtr(const SAutoRefPtr& o) : m_p(o.m_p)
    {
        if (m_p) m_p->AddRef();
    }
    SAutoRefPtr(SAutoRefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~SAutoRefPtr()
    {
        if (m_p) m_p->Release();
    }
    SAutoRefPtr& operator=(T* p)
    {
        // The new reference is taken before the old one is dropped, so assigning the pointer
        // already held cannot destroy an object whose only reference is this one.
        if (p) p->AddRef();
        if (m_p) m_p->Release();
        m_p = p;
        return *this;
    }
    SAutoRefPtr& operator=(const SAutoRefPtr& o) { return *this = o.m_p; }
    SAutoRefPtr& operator=(SAutoRefPtr&& o) noexcept
    {
        // std::addressof is needed because operator& is overloaded below and would release the
        // pointer held by o.
        if (this != std::addressof(o)) {
            if (m_p) m_p->Release();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    // Takes over a reference the caller already owns (e.g. from a Create* call).
    void Attach(T* p)
    {
        // No AddRef here: the caller's reference becomes this pointer's, and the caller must not
        // release it again.
        if (m_p) m_p->Release();
        m_p = p;
    }
    // Hands the reference to the caller without releasing it; the caller now has to call Release.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    // Meant for functions that return an object through a T** parameter. The held reference is
    // dropped first, since the callee overwrites the raw pointer; merely taking the address
    // therefore empties this object.
    T** operator&()
    {
        if (m_p) {
            m_p->Release();
            m_p = nullptr;
        }
        return &m_p;
    }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    // Allows passing to functions that take T* and testing for null; no reference is added, so the
    // result is valid only while someone holds one.
    operator T*() const { return m_p; }
    T* get() const { return m_p; }

private:
    T* m_p = nullptr;
};

// Every named toolkit object answers the class test for its own tag and, through its
// base, for the base tags.
class SObject {
public:
    virtual ~SObject() = default;
    // Objects that live in a tree (widgets) count references; plain objects do not.
    virtual long AddRef() { return 1; }
    // The constant 1 means no counting takes place: calling Release on such an object never frees
    // it, and its owner must end its life.
    virtual long Release() { return 1; }
    virtual int GetID() const { return 0; }
    virtual const wchar_t* GetName() const { return L""; }
    static const wchar_t* GetClassName() { return L"object"; }
    // The static GetClassName answers for the type named in the code, this virtual one for the
    // object's actual class.
    virtual const wchar_t* GetObjectClass() const { return GetClassName(); }
    virtual bool IsClass(const wchar_t* name) const { return name && wcscmp(name, GetClassName()) == 0; }
    // Class names from the most derived to the base ("imgbtn", "button", "window", "object").
    virtual void GetClassChain(std::vector<const wchar_t*>& out) const { out.push_back(GetClassName()); }
};

// Each class compares its own tag and then asks its base, ending at SObject. For SEdit, "edit"
// matches at once and "object" only at the end of the chain. The macro leaves the access at
// public, so members written after it are public until another specifier.
#define SOUI_CLASS_NAME(ThisClass, BaseClass, Name)                           \
public:                                                                       \
    static const wchar_t* GetClassName() { return Name; }                     \
    const wchar_t* GetObjectClass() const override { return Name; }           \
    bool IsClass(const wchar_t* name) const override                          \
    {                                                                         \
        return (name && wcscmp(name, Name) == 0) || BaseClass::IsClass(name); \
    }                                                                         \
    void GetClassChain(std::vector<const wchar_t*>& out) const override       \
    {                                                                         \
        out.push_back(Name);                                                  \
        BaseClass::GetClassChain(out);                                        \
    }

// A class test for any object pointer; false for null.
template <class T>
bool IsOfClass(const SObject* o)
{
    // Compares tags, case-sensitively, rather than C++ types, so two classes with the same tag
    // cannot be told apart; check this before a static_cast only where tags are unique.
    return o && o->IsClass(T::GetClassName());
}

}  // namespace SOUI

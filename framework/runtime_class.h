// Runtime-class records: a name, a size and a base for each class that declares one, kept
// in a list that static initialisers fill at load.
#pragma once

#include <cstdint>

struct CRuntimeClass;

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* cls) const;
  static const CRuntimeClass classCObject;
};

struct CRuntimeClass {
  const char* m_lpszClassName;
  int32_t m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;
  mutable const CRuntimeClass* m_pNextClass;

  bool IsDerivedFrom(const CRuntimeClass* base) const;
  // The class registered under this name, or null.
  static const CRuntimeClass* FromName(const char* name);
  static const CRuntimeClass* First();
};

// Puts a record at the head of the list; one static instance per record.
struct RuntimeClassInit {
  explicit RuntimeClassInit(const CRuntimeClass* cls);
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_RUNTIME_CLASS(name)       \
 public:                                  \
  static const CRuntimeClass class##name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_RUNTIME_CLASS(name, base)                                                                          \
  const CRuntimeClass name::class##name = {#name, static_cast<int32_t>(sizeof(name)), RUNTIME_CLASS(base), nullptr}; \
  static const RuntimeClassInit init##name(RUNTIME_CLASS(name));                                                     \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

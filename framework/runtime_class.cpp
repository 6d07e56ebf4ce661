/*
 * Links class records into one list for lookup by name, and follows base pointers to answer kind
 * questions.
 */
#include "framework/runtime_class.h"

#include <cstring>

namespace {
// Null before dynamic initialisers run, so records from different source files can be added in any
// order.
const CRuntimeClass* g_firstClass = nullptr;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int32_t>(sizeof(CObject)), nullptr, nullptr};
static const RuntimeClassInit initCObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    // A class counts as derived from itself.
    if (c == base) return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
  for (const CRuntimeClass* c = g_firstClass; c != nullptr; c = c->m_pNextClass) {
    if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
  }
  return nullptr;
}

const CRuntimeClass* CRuntimeClass::First() { return g_firstClass; }

RuntimeClassInit::RuntimeClassInit(const CRuntimeClass* cls) {
  for (const CRuntimeClass* c = g_firstClass; c != nullptr; c = c->m_pNextClass) {
    // Adding a record twice would point its next link back into the list and could make a walk
    // endless.
    if (c == cls) return;
  }
  cls->m_pNextClass = g_firstClass;
  g_firstClass = cls;
}

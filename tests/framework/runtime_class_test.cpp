/*
 * Builds a two-step class chain under CObject and checks the records its macros produce: name,
 * size, link to the base, lookup by name and membership in the list of all records.
 */
#include <gtest/gtest.h>

#include "framework/runtime_class.h"

namespace {

class CShape : public CObject {
  DECLARE_RUNTIME_CLASS(CShape)
};
class CCircle : public CShape {
  DECLARE_RUNTIME_CLASS(CCircle)
 public:
  int radius = 3;
};

IMPLEMENT_RUNTIME_CLASS(CShape, CObject)
IMPLEMENT_RUNTIME_CLASS(CCircle, CShape)

TEST(RuntimeClass, RecordsNameSizeAndBase) {
  const CRuntimeClass* circle = RUNTIME_CLASS(CCircle);
  EXPECT_STREQ(circle->m_lpszClassName, "CCircle");
  EXPECT_EQ(circle->m_nObjectSize, static_cast<int32_t>(sizeof(CCircle)));
  EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(CShape));
  EXPECT_TRUE(circle->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(circle));
}

TEST(RuntimeClass, ObjectsKnowTheirClass) {
  CCircle c;
  // Going through a CObject reference shows that the answer comes from the object's own type, not
  // from the type of the reference.
  const CObject& o = c;
  EXPECT_EQ(o.GetRuntimeClass(), RUNTIME_CLASS(CCircle));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CShape)));
  CShape s;
  EXPECT_FALSE(s.IsKindOf(RUNTIME_CLASS(CCircle)));
}

TEST(RuntimeClass, StaticInitialisersListEveryRecordOnce) {
  EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("CNothing"), nullptr);
  int circles = 0;
  for (const CRuntimeClass* c = CRuntimeClass::First(); c != nullptr; c = c->m_pNextClass) {
    circles += c == RUNTIME_CLASS(CCircle);
  }
  EXPECT_EQ(circles, 1);
  // The list is threaded through the records themselves, so linking one a second time could close
  // it into a loop or cut off other records. A repeated initialiser must therefore change nothing.
  RuntimeClassInit again(RUNTIME_CLASS(CCircle));
  circles = 0;
  for (const CRuntimeClass* c = CRuntimeClass::First(); c != nullptr; c = c->m_pNextClass) {
    circles += c == RUNTIME_CLASS(CCircle);
  }
  EXPECT_EQ(circles, 1);
}

}  // namespace

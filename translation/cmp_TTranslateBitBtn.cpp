/*
 * Publishes the GLID property of the bitmap button through its shared base.
 */
#include "cmp_TTranslateBitBtn.h"

IMPLEMENT_COMPONENT(TTranslateBitBtn, TGlidControl<TBitBtn>, &TTranslateBitBtn::Publish)

void TTranslateBitBtn::Publish(TPropertyTable& table) {
    TPublisher<TTranslateBitBtn> p(table);
    PublishGlid(p);
}

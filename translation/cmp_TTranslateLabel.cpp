/*
 * Publishes the GLID property of the label through its shared base.
 */
#include "cmp_TTranslateLabel.h"

IMPLEMENT_COMPONENT(TTranslateLabel, TGlidControl<TLabel>, &TTranslateLabel::Publish)

void TTranslateLabel::Publish(TPropertyTable& table) {
    TPublisher<TTranslateLabel> p(table);
    PublishGlid(p);
}

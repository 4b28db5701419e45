#include "db/Schema.h"

// Saved grid views: one row a view of a screen (IdForm), a use within it, and a user ("ACDV"
// shared by every user); TxtLayout is the view's text.
void kravelo_schema_widgets_Layout(db::SchemaSet& s)
{
    s.table(QStringLiteral("Layout"))
        .key(QStringLiteral("IdLayout"))
        .lng(QStringLiteral("IdForm"), true, QStringLiteral("0"))
        .small(QStringLiteral("UsoLayout"), true, QStringLiteral("0"))
        .text(QStringLiteral("CodUsr"), 20)
        .text(QStringLiteral("DescLayout"), 50)
        .memo(QStringLiteral("TxtLayout"))
        .small(QStringLiteral("PrivLayout"), true, QStringLiteral("0"))
        .index(QStringLiteral("IX_Layout_Form"), {QStringLiteral("IdForm"), QStringLiteral("UsoLayout")});
}

#include "db/Schema.h"
#include "users/schema/Permissoes.h"

// Operators of the company. The password is held as a salted slow hash (older rows enciphered
// until their next login); level and code number enciphered with the older text cipher;
// CtrlUsr seals the permission string (see cls2004UserFact). FalhasUsr counts failed logins
// in a row and EsperaUsr (seconds since the epoch) is when the next attempt may come.
void kravelo_schema_users_Users(db::SchemaSet& s)
{
    s.table(QStringLiteral("Users"))
        .key(QStringLiteral("IdUsr"))
        .text(QStringLiteral("CodUsr"), 10)
        .text(QStringLiteral("NomeUsr"), 50)
        .text(QStringLiteral("PasswordUsr"), 150)
        .text(QStringLiteral("NivelUsr"), 50)
        .text(QStringLiteral("CtrlUsr"), 10)
        .text(QStringLiteral("Permissoes"), permissoes::Comprimento)
        .text(QStringLiteral("NumUsr"), 50)
        .small(QStringLiteral("ActivoUsr"))
        .small(QStringLiteral("LivrePwdUsr"))
        .text(QStringLiteral("EmailUsr"), 100)
        .text(QStringLiteral("ObsUsr"), 250)
        .dbl(QStringLiteral("MarginLeft"))
        .dbl(QStringLiteral("MarginRight"))
        .dbl(QStringLiteral("MarginTop"))
        .dbl(QStringLiteral("MarginBottom"))
        .text(QStringLiteral("Ctrl2Usr"), 10)
        .text(QStringLiteral("Permi2Usr"), 10)
        .text(QStringLiteral("Pwd2Usr"), 150)
        .text(QStringLiteral("ControloUser"), 10)
        .text(QStringLiteral("ControloData"), 19)
        .lng(QStringLiteral("FalhasUsr"), false, QStringLiteral("0"))
        .dbl(QStringLiteral("EsperaUsr"), false, QStringLiteral("0"));
}

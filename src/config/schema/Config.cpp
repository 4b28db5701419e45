#include "db/Schema.h"

// The company identity (row Id 2). Empresa, Versao, NIF and Estab are written for the outside
// tax tools (which still add them to an older database that lacks them).
void kravelo_schema_config_Config(db::SchemaSet& s)
{
    s.table(QStringLiteral("Config"))
        .lng(QStringLiteral("Id"), true)
        .text(QStringLiteral("NomeEmpresa"), 100)
        .text(QStringLiteral("MoradaEmpresa"), 100)
        .text(QStringLiteral("CodPostalEmpresa"), 50)
        .text(QStringLiteral("NumCtrEmpresa"), 20)
        .text(QStringLiteral("CapitalSocial"), 50)
        .text(QStringLiteral("Conservatoria"), 100)
        .text(QStringLiteral("Telefones"), 50)
        .text(QStringLiteral("Observacoes"), 250)
        .text(QStringLiteral("Localidade"), 50)
        .text(QStringLiteral("Actividade"), 100)
        .text(QStringLiteral("CAE"), 20)
        .text(QStringLiteral("NSS"), 20)
        .small(QStringLiteral("TemLogo"))
        .binary(QStringLiteral("ImgLogo"))
        .text(QStringLiteral("Empresa"), 50)
        .text(QStringLiteral("Versao"), 50)
        .text(QStringLiteral("NIF"), 50)
        .text(QStringLiteral("Estab"), 50)
        .pk({QStringLiteral("Id")});
}

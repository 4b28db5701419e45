#include "db/Schema.h"

// The document archive: archived documents, their links to records and their versions, with
// the file bodies in tables of their own. The archive's folders, tabs, shortcuts and
// templates belong to its own program; this one writes documents, links and versions only.
// The bodies' tables carry the prefix "Arq": the sales documents own the name "Documento".
void kravelo_schema_exchange_Arquivo(db::SchemaSet& s)
{
    s.table(QStringLiteral("Varq"))
        .key(QStringLiteral("IdVarq"))
        .lng(QStringLiteral("CodVarq"))
        .text(QStringLiteral("DescVarq"), 50)
        .text(QStringLiteral("NomeVarq"), 50)
        .text(QStringLiteral("PesqVarq"), 250)
        .text(QStringLiteral("ObsVarq"), 250)
        .text(QStringLiteral("TipoVarq"), 10)
        .lng(QStringLiteral("IdPasta"))
        .lng(QStringLiteral("IdSP"))
        .small(QStringLiteral("ZipVarq"), true, QStringLiteral("0"))
        .small(QStringLiteral("StatusVarq"), true, QStringLiteral("0"))
        .small(QStringLiteral("FileVarq"), true, QStringLiteral("0"))
        .text(QStringLiteral("DtVarq"), 10)
        .text(QStringLiteral("BD"), 128)
        .text(QStringLiteral("ControloHora"), 5)
        .audit();
    s.table(QStringLiteral("VarqLiga"))
        .lng(QStringLiteral("IdVarq"), true)
        .lng(QStringLiteral("IdREf"), true)
        .lng(QStringLiteral("IdAtalho"), true)
        .index(QStringLiteral("IX_VarqLiga_IdVarq"), {QStringLiteral("IdVarq")});
    s.table(QStringLiteral("VarqVersao"))
        .key(QStringLiteral("IdVersao"))
        .lng(QStringLiteral("IdVarq"), true)
        .lng(QStringLiteral("NumVersao"))
        .text(QStringLiteral("ObsVersao"), 250)
        .text(QStringLiteral("TipoObjVersao"), 10)
        .small(QStringLiteral("ZipObjVersao"), true, QStringLiteral("0"))
        .text(QStringLiteral("BD"), 128)
        .text(QStringLiteral("DtVersao"), 10)
        .text(QStringLiteral("ControloHora"), 5)
        .audit()
        .index(QStringLiteral("IX_VarqVersao_IdVarq"), {QStringLiteral("IdVarq")});
    s.table(QStringLiteral("VarqAnexo")).key(QStringLiteral("IdAnexo")).lng(QStringLiteral("IdVarq")).text(QStringLiteral("BD"), 128);
    s.table(QStringLiteral("VarqLinha")).key(QStringLiteral("IdGLin")).lng(QStringLiteral("IdVarq")).text(QStringLiteral("BD"), 128);
    s.table(QStringLiteral("VarqModelo")).key(QStringLiteral("IdModelo")).binary(QStringLiteral("ObjModelo"));
    const std::pair<const char*, const char*> corpos[] = {
        {"ArqDocumento", "IdVarq"}, {"ArqVersao", "IdVersao"}, {"ArqAnexo", "IdAnexo"}, {"ArqLinha", "IdLin"}};
    const char* objectos[] = {"ObjVarq", "ObjVersao", "ObjAnexo", "ObjLin"};
    for (size_t i = 0; i < 4; ++i)
        s.table(QString::fromLatin1(corpos[i].first))
            .lng(QString::fromLatin1(corpos[i].second), true)
            .binary(QString::fromLatin1(objectos[i]))
            .small(QStringLiteral("Zipado"), true, QStringLiteral("0"))
            .pk({QString::fromLatin1(corpos[i].second)});
}

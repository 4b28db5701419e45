/*
 * Declares the ConfigBase table in the schema set it is given, keyed by IdConf. Columns that share
 * a type and width are declared together from a list of names, and the rest one by one. The list a
 * name stands in therefore decides its column type, and moving it to another list changes the
 * declared type or width.
 */
#include "db/Schema.h"

// The company configuration row (IdConf 1). Flags are small integers holding 1 or 0.
void kravelo_schema_config_ConfigBase(db::SchemaSet& s)
{
    // Held by reference so that the calls below add to the table inside the set; a plain auto
    // would declare the columns on a copy.
    auto& t = s.table(QStringLiteral("ConfigBase"));
    t.lng(QStringLiteral("IdConf"), true).pk({QStringLiteral("IdConf")});
    // The names come from a variable, so they are converted with fromLatin1; QStringLiteral
    // accepts only a literal. The names must stay plain Latin-1 text.
    for (const char* c : {"MargInf", "MargSup", "MargEsq", "MargDir"}) t.dbl(QString::fromLatin1(c));
    for (const char* c : {"TextPVP", "TextPVP1", "TextPVP2", "TextPVP3", "TextObs1", "TextObs2", "TextObs3"})
        t.text(QString::fromLatin1(c), 20);
    for (const char* c : {"FormatoBasePercentagem", "FormatoBasePrecoUnitario", "FormatoBaseQuantidade",
                          "FormatoPVPEsc", "FormatoPVPEuro", "FormatoPVPOutras", "FormatoPMCEsc", "FormatoPMCEuro",
                          "FormatoPMCOutras", "FormatoVendasEsc", "FormatoVendasEuro", "FormatoVendasOutras"})
        t.text(QString::fromLatin1(c), 30);
    for (const char* c : {"IncIvaPvp", "IncIvaPvp1", "IncIvaPvp2", "IncIvaPvp3", "CalcIvaFinal"}) t.small(QString::fromLatin1(c));
    t.money(QStringLiteral("LimiteCredito"));
    for (const char* c : {"NDiasCredito", "UsaLimiteCredito", "GestaoStock", "ExistNegativa", "FlagConf1"})
        t.small(QString::fromLatin1(c));
    t.text(QStringLiteral("Obs1"), 50).text(QStringLiteral("Obs2"), 50);
    t.text(QStringLiteral("ControloData"), 20);
    t.small(QStringLiteral("CtrPrint"));
    t.text(QStringLiteral("DirFiles"), 250).text(QStringLiteral("DirImagens"), 250);
    t.text(QStringLiteral("FileLogo"), 250).text(QStringLiteral("ChaveLogo"), 50);
    t.text(QStringLiteral("LigacaoCTB"), 250).small(QStringLiteral("TpLigCTB"));
    for (const char* c : {"AutoEncCliente", "AutoEncFornecedor", "TemArmazens", "PeriodoDias", "ReservasData"})
        t.small(QString::fromLatin1(c));
    t.money(QStringLiteral("MargemMinima"));
    t.small(QStringLiteral("CtrMargemMinima")).small(QStringLiteral("CtrPVPMinimo"));
    // These two are long integers, while FlagConf1 above is a small one, so the three cannot share
    // a list.
    t.lng(QStringLiteral("FlagConf2")).lng(QStringLiteral("FlagConf3"));
    // TextObs4 is declared here, away from TextObs1 to TextObs3, but with the same width of 20.
    for (const char* c : {"DescObs1Ent", "DescObs2Ent", "DescObs3Ent", "DescSt1Ent", "DescSt2Ent", "DescSt3Ent",
                          "DescSt4Ent", "DescSt5Ent", "DescObs1For", "DescObs2For", "DescObs3For", "DescSt1For",
                          "DescSt2For", "DescSt3For", "DescSt4For", "DescSt5For", "DescSt1Prod", "DescSt2Prod", "TextObs4"})
        t.text(QString::fromLatin1(c), 20);
    // These descriptions take 50 characters, against 20 for the Desc columns of the list above, so
    // a text that fits here may be too long there.
    for (const char* c : {"DescSt1Doc", "DescSt2Doc", "DescSt3Doc", "DescSt1CC", "DescSt2CC", "DescSt3CC"})
        t.text(QString::fromLatin1(c), 50);
    for (const char* c : {"IntMercNac", "IntMercCEE", "IntMercTerc"}) t.text(QString::fromLatin1(c), 50);
    t.small(QStringLiteral("UsaLetraCliente"));
    t.date(QStringLiteral("Registo"));
    t.text(QStringLiteral("ControloUser"), 10);
    t.lng(QStringLiteral("NumMapa"));
}

#include "db/Schema.h"

// Document lines.
void kravelo_schema_documents_LinhaDocumento(db::SchemaSet& s)
{
    s.table(QStringLiteral("LinhaDocumento"))
        .key(QStringLiteral("IdLinhaDoc"))
        .lng(QStringLiteral("IdDocumento"))
        .lng(QStringLiteral("IdProduto"), false, QStringLiteral("0"))
        .money(QStringLiteral("LiquidoLinhaDoc"), false, QStringLiteral("0"))
        .dbl(QStringLiteral("QuantLinhaDoc"), false, QStringLiteral("0"))
        .dbl(QStringLiteral("QuantGastaLinhaDoc"), false, QStringLiteral("0"))
        .small(QStringLiteral("ProcLinhaDoc"), false, QStringLiteral("0"))
        .money(QStringLiteral("TotIvaLinhaDoc"), false, QStringLiteral("0"))
        .text(QStringLiteral("VolumeLinhaDoc"), 20)
        .money(QStringLiteral("IvaLinhaDoc"), false, QStringLiteral("0"))
        .text(QStringLiteral("CodIIVaLinhaDoc"), 10)
        .money(QStringLiteral("Desc1LinhaDoc"), false, QStringLiteral("0"))
        .money(QStringLiteral("Desc2LinhaDoc"), false, QStringLiteral("0"))
        .money(QStringLiteral("D3LinhaDoc"), false, QStringLiteral("0"))
        .money(QStringLiteral("D4LinhaDoc"), false, QStringLiteral("0"))
        .money(QStringLiteral("D5LinhaDoc"), false, QStringLiteral("0"))
        // Discounts 1 and 2 given as amounts (in place of the percentages), and the unit
        // price of the line's associated costs.
        .money(QStringLiteral("ValDesc1LinhaDoc"), true, QStringLiteral("0"))
        .money(QStringLiteral("ValDesc2LinhaDoc"), true, QStringLiteral("0"))
        .money(QStringLiteral("PvpAssLinhaDoc"), true, QStringLiteral("0"))
        // Origin of a line: kind 0 a commercial document, 1 a current-account one (credit
        // notes credit it). Lines written without it must read 0.
        .small(QStringLiteral("TipoOrigem"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdDocOrigem"), false, QStringLiteral("0"))
        .lng(QStringLiteral("IdLinOrigem"), false, QStringLiteral("0"))
        // A reference of the line; kind 1 is a frame composition (MolduraDoc).
        .lng(QStringLiteral("IdRefLinhaDoc"), false, QStringLiteral("0"))
        .small(QStringLiteral("TipoRefLinhaDoc"), false, QStringLiteral("0"))
        .small(QStringLiteral("NumLinhaDoc"), true, QStringLiteral("0"))
        .money(QStringLiteral("PvpLinhaDoc"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdArmazemLinhaDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("DtLimiteEncLinhaDoc"), 10, false, QStringLiteral("''"))
        // Processing (ProcLinhaDoc: 0 open, 1 partly, 2 fully consumed, 3 closed) and where this
        // line itself came from.
        .text(QStringLiteral("DtFimEncLinhaDoc"), 10, false, QStringLiteral("''"))
        .small(QStringLiteral("LinProcOrigem"), true, QStringLiteral("0"))
        .text(QStringLiteral("DescDocOrigem"), 50, false, QStringLiteral("''"))
        .dbl(QStringLiteral("QtProcOrigem"), true, QStringLiteral("0"))
        // What stock posting reads of a line: its reference, gross values and document-currency
        // values, reservation flag, linear-unit pieces, control switches (AEspLinhaDoc: units
        // digit 1 = no margin/price floor, tens digit = no purchase condition), associated
        // costs and line, batch, and the already-posted mark.
        .text(QStringLiteral("RefProduto"), 25)
        .money(QStringLiteral("IliquidoLinhaDoc"), true, QStringLiteral("0"))
        .money(QStringLiteral("LiquidoLinhaDocMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("IliquidoLinhaDocMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("PvpLinhaDocMd"), true, QStringLiteral("0"))
        .small(QStringLiteral("FoiResLinhaDoc"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("NumElemLinhaDoc"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("DimXLinhaDoc"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("DimYLinhaDoc"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("DimZLinhaDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("DescElemLinhaDoc"), 50, false, QStringLiteral("''"))
        .small(QStringLiteral("AEspLinhaDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("IvaIncLinhaDoc"), true, QStringLiteral("0"))
        .money(QStringLiteral("CustosAdicLinhaDoc"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdAssLinhaDoc"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("QtAssLinhaDoc"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdLote"), true, QStringLiteral("0"))
        .small(QStringLiteral("JaMovStockLinhaDoc"), true, QStringLiteral("0"))
        // What the sale writer stores besides: description, unit, discount, the order-line stamp,
        // the remaining document-currency copies, commission and reason.
        .small(QStringLiteral("TipoCalUniLinhadoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("DesProduto"), 50)
        .text(QStringLiteral("UnidLinhaDoc"), 10)
        .money(QStringLiteral("TotDescLinhaDoc"), true, QStringLiteral("0"))
        .small(QStringLiteral("PVPRefLinhaDoc"), true, QStringLiteral("0"))
        .text(QStringLiteral("ObsLinhaDoc"), 250)
        .money(QStringLiteral("TotIvaLinhaDocMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("TotDescLinhaDocMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("ComiLinhaDoc"), true, QStringLiteral("0"))
        .money(QStringLiteral("ValComiLinhaDoc"), true, QStringLiteral("0"))
        .lng(QStringLiteral("IdMotivoLinhaDoc"), true, QStringLiteral("0"))
        // The bill-split writer's discount amounts in the document currency, real quantity and
        // conversion factor.
        .money(QStringLiteral("ValDesc1LinhaDocMd"), true, QStringLiteral("0"))
        .money(QStringLiteral("ValDesc2LinhaDocMd"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("QtRealLinhaDoc"), true, QStringLiteral("0"))
        .dbl(QStringLiteral("FactorLinhaDoc"), true, QStringLiteral("1"))
        .audit()
        .index(QStringLiteral("IX_LinhaDocumento_Doc"), {QStringLiteral("IdDocumento")});
}

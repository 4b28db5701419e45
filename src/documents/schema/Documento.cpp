#include "db/Schema.h"

// Commercial documents: the columns numbering, the checks and the VAT summary use. Writers of documents add theirs. Dates are 'yyyy-MM-dd' texts.
void kravelo_schema_documents_Documento(db::SchemaSet& s)
{
    db::TableDef& d = s.table(QStringLiteral("Documento"));
    d.key(QStringLiteral("IdDocumento"));
    d.lng(QStringLiteral("IdTipoDoc"), true);
    d.lng(QStringLiteral("IdEntidade"), false, QStringLiteral("0"));
    d.small(QStringLiteral("TipoDestDocumento"), false, QStringLiteral("0"));
    d.lng(QStringLiteral("NumDocumento"), false, QStringLiteral("0"));
    d.text(QStringLiteral("TxtNumDocumento"), 50);
    d.text(QStringLiteral("DataEmiDocumento"), 10);
    d.small(QStringLiteral("Facturado"), false, QStringLiteral("0"));
    d.lng(QStringLiteral("NumeroMesDoc"), false, QStringLiteral("0"));
    d.lng(QStringLiteral("AnoMesDoc"), false, QStringLiteral("0"));
    d.lng(QStringLiteral("NumSeqEntidadeDoc"), false, QStringLiteral("0"));
    d.small(QStringLiteral("JaProcDoc"), false, QStringLiteral("0"));
    for (int i = 1; i <= 4; ++i) {
        d.money(QStringLiteral("Iva%1").arg(i), false, QStringLiteral("0"));
        d.money(QStringLiteral("IncIva%1").arg(i), false, QStringLiteral("0"));
        d.money(QStringLiteral("ValIva%1").arg(i), false, QStringLiteral("0"));
    }
    d.text(QStringLiteral("NContribuinteCliente"), 20);
    d.text(QStringLiteral("NomeCliente"), 100);
    d.text(QStringLiteral("DataVencDocumento"), 10);
    d.text(QStringLiteral("RefIntDocumento"), 50);
    d.text(QStringLiteral("RefExtDocumento"), 50);
    d.lng(QStringLiteral("IdVendedor"), false, QStringLiteral("0"));
    d.text(QStringLiteral("CodPaisDocumento"), 5);
    d.small(QStringLiteral("IsentoIva"), false, QStringLiteral("0"));
    d.text(QStringLiteral("CodIIvaDocumento"), 10);
    d.money(QStringLiteral("TotIva"), false, QStringLiteral("0"));
    d.money(QStringLiteral("TotDoc"), false, QStringLiteral("0"));
    d.dateTime(QStringLiteral("InsertDate"));
    d.text(QStringLiteral("SAFT_TxtNo"), 60);
    d.text(QStringLiteral("SAFT_Assinatura"), 250);
    d.text(QStringLiteral("SAFT_VersaoRSA"), 10);
    d.text(QStringLiteral("CAEDocumento"), 10);
    // 1 when the document needs a code from the tax authority.
    d.small(QStringLiteral("CtrWSAT"), false, QStringLiteral("0"));
    d.text(QStringLiteral("LocalCarga"), 50);
    d.text(QStringLiteral("LocalDescarga"), 50);
    // When later documents finished processing it, and the kind of its origin.
    d.text(QStringLiteral("DataFimDocumento"), 10, false, QStringLiteral("''"));
    d.small(QStringLiteral("TipoOriDocumento"), true, QStringLiteral("0"));
    // The warehouse printed on the document, and 1 once it has been printed.
    d.lng(QStringLiteral("IdArmazemRef"), false, QStringLiteral("0"));
    d.small(QStringLiteral("PrintDoc"), false, QStringLiteral("0"));
    d.text(QStringLiteral("DataPrintDoc"), 10);
    // The document's currency and its rate to the base currency.
    d.lng(QStringLiteral("IdMoedaDocumento"), true, QStringLiteral("0"));
    d.dbl(QStringLiteral("CambioDocumento"), true, QStringLiteral("1"));
    // The customer's address as printed on the document (a receipt copies it).
    d.text(QStringLiteral("MoradaCliente"), 50);
    d.text(QStringLiteral("LocalidadeCliente"), 50);
    d.text(QStringLiteral("CPostalCliente"), 50);
    // What the sale writer stores besides: transport data, the totals and their
    // document-currency copies, weight and volume, commission, the till session and the number
    // of people (IdFornecedor on a sale).
    for (const char* c : {"DataCarga", "DataDescarga", "DataDisp1Documento", "DataDisp2Documento"}) d.text(QString::fromLatin1(c), 10);
    d.text(QStringLiteral("HoraCarga"), 5);
    d.text(QStringLiteral("HoraDescarga"), 5);
    d.text(QStringLiteral("DescPagDocumento"), 50);
    d.text(QStringLiteral("MeioExpDocumento"), 100);
    d.text(QStringLiteral("ObsDoc"), 250);
    for (const char* c : {"NDiasPagDocumento", "TipoPvpDocumento", "TipoDescDocumento", "MoedaDocumento", "ImportDoc", "ExportDoc",
                          "CalculoIvaDoc", "IntegradoDoc"})
        d.small(QString::fromLatin1(c), false, QStringLiteral("0"));
    for (const char* c : {"IdSessao", "IdFornecedor", "IdRefDocumento"}) d.lng(QString::fromLatin1(c), false, QStringLiteral("0"));
    for (const char* c : {"TotIli", "TotDesc", "TotDocEuros", "ValDesc1", "ValDesc2", "TotIliMd", "TotDescMd", "TotIvaMd", "TotDocMd",
                          "IncIva1Md", "IncIva2Md", "IncIva3Md", "IncIva4Md", "ValIva1Md", "ValIva2Md", "ValIva3Md", "ValIva4Md",
                          "PesoTotDoc", "AreaTotDoc", "VolTotDoc", "NVolumeDoc", "TotalComiDoc", "PagasComiDoc"})
        d.money(QString::fromLatin1(c), false, QStringLiteral("0"));
    // The financial (settlement) discount, its percentage and its VAT, in both currencies.
    for (const char* c : {"TotDescFinDoc", "TotIvaFinDoc", "PDescFinDoc", "TotDescFinDocMd", "TotIvaFinDocMd"})
        d.money(QString::fromLatin1(c), false, QStringLiteral("0"));
    // What the bill-split writer stores besides: other discounts and a status mark.
    d.money(QStringLiteral("TotOutrosDesc"), false, QStringLiteral("0"));
    d.money(QStringLiteral("TotOutrosDescMd"), false, QStringLiteral("0"));
    d.small(QStringLiteral("ST1Doc"), false, QStringLiteral("0"));
    d.audit();
    // The signature chain finds document n - 1 of a type through this index.
    d.index(QStringLiteral("ChaveDocumentoNumero"), {QStringLiteral("IdTipoDoc"), QStringLiteral("NumDocumento")});
    // The check of a new number against the dates of the series (Cls2004Numeracao::ValidarNumeracao).
    d.index(QStringLiteral("IX_Documento_TipoData"), {QStringLiteral("IdTipoDoc"), QStringLiteral("DataEmiDocumento")});
}

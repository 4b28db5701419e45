/*
 * Fills one wide table definition in the schema set: key, code and description first, then long
 * runs of columns added by loops over lists of names. Three small lambdas bound to that definition
 * fix the column kind, so a list holds only names and, for texts, the call adds a length. Columns
 * are grouped by kind and width and not by subject, so the settings of one area are spread over
 * several lists.
 */
#include "db/Schema.h"

// Document types: one row per type with its settings, flag strings and counters.
// The tax-authority series columns (ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc...) and
// DtSignTipoDoc come with the schema upgrade steps.
void kravelo_schema_documents_TipoDocumento(db::SchemaSet& s)
{
    using db::ColType;
    db::TableDef& t = s.table(QStringLiteral("TipoDocumento"));
    t.key(QStringLiteral("IdTipoDoc"));
    t.text(QStringLiteral("CodTipoDoc"), 10, true);
    t.text(QStringLiteral("DesTipoDoc"), 50);
    // The lambdas hold t by reference and serve only inside this function. This one and longo pass
    // false for the required flag and 0 as default: a row inserted without the column reads 0,
    // while an explicit NULL is still accepted.
    auto pequeno = [&t](const char* n) { t.small(QString::fromLatin1(n), false, QStringLiteral("0")); };
    auto longo = [&t](const char* n) { t.lng(QString::fromLatin1(n), false, QStringLiteral("0")); };
    // Passes neither the required flag nor a default, so a text that needs either is declared on t
    // directly, as CodTipoDoc and IdTipoLinhaCC are.
    auto texto = [&t](const char* n, int len) { t.text(QString::fromLatin1(n), len); };
    for (const char* n : {"TipoDoc", "MovStockDoc", "DestTipoDoc", "TipoMovDoc", "NValor1Doc", "NDigNumDoc", "NViasTipoDoc",
                          "NLinhasTipoDoc", "NViasCCDoc", "NLinhasCCDoc", "NViasMailDoc", "NLinhasMailDoc", "TipoCCDoc",
                          "TipoStockDoc", "CtrLimiteCre", "CtrLimitePend", "FazMovTesDoc", "RespMovDoc", "PagRespDoc",
                          "ActQuantDoc", "ActValorDoc", "ActExiDoc", "ServicoTipoDoc", "EncTipoDoc", "ProcDoc", "PodeSerProc",
                          "IntDescDoc", "ActivoDoc", "TodosUsamDoc", "TodasEntUsamDoc", "ForcaCCustoDoc", "ForcaVendedorDoc",
                          "CtrNumeracaoDoc", "CtrDataDoc", "OpCtrDataDoc", "ControloPVPDoc", "ControloMargDoc", "IgnoraDescDoc",
                          "UsaResTipoDoc", "TemAgravDoc", "TipoAgravDoc", "IntMovCVDoc", "IntCVPorDoc", "UsoLetraTipoDoc",
                          "TpPvpTipoDoc", "PesoTipoDoc", "DImpTipoDoc", "CEPvpTipoDoc", "LoteTipoDoc", "SAFTTipoDoc",
                          "UseSaftDoc", "WsTipoDoc", "TpValTipoDoc"})
        pequeno(n);
    for (const char* n : {"IdContaDoc", "IdDocAssDoc", "IdTipoContacto", "IdCCustoDoc", "NValor2Doc", "IdDocCTB", "DocAgravDoc",
                          "IdEntDoc", "ListagemTipoDoc", "Ecra1TipoDoc", "RegraTipoDoc", "Ecra3TipoDoc", "RegraLinTipoDoc",
                          "RegraStatusTipoDoc", "RegraProcTipoDoc", "RegraEstadoTipoDoc", "IdAtalho1", "IdAtalho2", "IdPasta",
                          "IdSp", "IdD1", "IdD2", "Pesq1TipoDoc", "Pesq2TipoDoc"})
        longo(n);
    // The counters: the last document number and the last processing sequence number.
    // NULL is a legal state (such a type gives no number), so no NOT NULL here.
    longo("NumUltDoc");
    // The 0 default applies to the counters too: an insert that leaves one out starts it at 0, and
    // NULL has to be written on purpose.
    longo("NumSeqProcDoc");
    t.money(QStringLiteral("TaxaAgravDoc"), false, QStringLiteral("0"));
    t.money(QStringLiteral("VMaxTipoDoc"), false, QStringLiteral("0"));
    t.money(QStringLiteral("VMinTipoDoc"), false, QStringLiteral("0"));
    texto("DescEmiDoc", 50);
    texto("Extra3Doc", 60);
    texto("OpcoesTipoDoc", 60);
    for (const char* n : {"IntCCVDoc", "IntCCVCPDoc", "IntEntDoc", "IntIVADoc", "IntMercDoc", "IntPagDoc", "IntIVACEEDoc",
                          "IntIVACEECPDoc", "IntFinCTBDoc"})
        texto(n, 20);
    for (const char* n : {"ModEmiDoc", "ModEmiCCDoc", "ModEmiMailDoc", "DefRefExtDoc", "DefRefIntDoc", "DefRefDescDoc",
                          "Extra1Doc", "Extra2Doc", "RefVarq", "TATipoDoc", "TBTipoDoc", "TCTipoDoc", "TDTipoDoc",
                          "TETipoDoc", "TFTipoDoc"})
        texto(n, 50);
    for (const char* n : {"TST1TipoDoc", "TST2TipoDoc", "TST3TipoDoc", "TSV1TipoDoc", "TSV2TipoDoc", "TSV3TipoDoc",
                          "TSD1TipoDoc", "TextImp1TipoDoc", "TextImp2TipoDoc"})
        texto(n, 30);
    for (const char* n : {"DefCargaTipoDoc", "DefDescargaTipoDoc", "DefExpTipoDoc"}) texto(n, 100);
    for (const char* n : {"EXPvpTipoDoc", "EstadoTipoDoc", "AssEmailTipoDoc", "BCCEmailTipoDoc", "CCEmailTipoDoc"}) texto(n, 250);
    // SQL and mail texts go through memo, which takes no length, where the other texts are given
    // 10 to 250.
    for (const char* n : {"FiltroSQLDoc", "CmdSQLMovDoc", "SQL1TipoDoc", "SQL2TipoDoc", "SQL3TipoDoc", "MsgEmailTipoDoc"})
        t.memo(QString::fromLatin1(n));
    texto("CAETipoDoc", 10);
    texto("SerieTipoDoc", 20);
    texto("DtValTipoDoc", 10);
    // A text column despite its Id name. The default is an SQL literal, so the quotes are part of
    // the string: '0' gives the text 0, not a number.
    t.text(QStringLiteral("IdTipoLinhaCC"), 10, false, QStringLiteral("'0'"));
    texto("DescFimDoc", 250);
    t.audit();
    // Serves searches by code; uniqueness is not asked for here, as IX_DocumentoInfo_Doc does with
    // its last argument.
    t.index(QStringLiteral("IX_TipoDocumento_Cod"), {QStringLiteral("CodTipoDoc")});
}

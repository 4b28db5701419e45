/*
 * Serves a numbered catalogue of the fields a sales-document print can use, each with a name, a
 * display description and a numeric type code. A compiled-in table is copied into the object's
 * rows on construction, and LoadCampos can later reload it or empty it. Row 0 is a dashed
 * placeholder, so real fields count from 1. The three Campo getters all go through linha, which
 * checks the index against the count left by the last load.
 */
#include "print/fixed/cls2004EditCampos.h"

#include "platform/VbError.h"

namespace {

// One catalogue entry as plain constant data. It has no index of its own: its place in the table
// decides its field number, so inserting or moving an entry renumbers all those after it.
struct CampoFixo {
    const char* nome;
    // Decoded as UTF-8 at load, so the accented literals need this source kept in that encoding.
    // It may be empty or just dashes, and neither marks the end of the catalogue.
    const char* desc;
    // Passed through unchanged to CampoTipo; nothing in this file interprets it.
    qint16 tipo;
};

// Rows 1 to 141 of the sales-document print record source, in catalogue order.
const CampoFixo kCampos[] = {
    {"NumViaDoc", "Nº da Via", 2},
    {"NumPagDoc", "NºPágina", 2},
    {"NumTotPag", "Total de Páginas", 2},
    {"DescViaDoc", "Via (Original,...)", 200},
    {"NumDocumento", "Nº do Documento", 3},
    {"TxtNumDocumento", "Desc.NºDocumento", 200},
    {"RefIntDocumento", "Ref. Interna", 200},
    {"RefExtDocumento", "Ref. Externa", 200},
    {"PrintDoc", "Imprimido (1/0)", 2},
    {"DescPagDocumento", "Modo de pagamento", 200},
    {"NDiasPagDocumento", "NºDias de Pagamento", 200},
    {"NomeCliente", "Nome da Entidade", 200},
    {"MoradaCliente", "Morada Entidade", 200},
    {"LocalidadeCliente", "Localidade Entidade", 200},
    {"CPostalCliente", "C.Postal Entidade", 200},
    {"NContribuinteCliente", "NºCtr. Entidade", 200},
    {"DataEmiDocumento", "Data Emissão", 200},
    {"DataVencDocumento", "Data Vencimento", 200},
    {"Localcarga", "Local de Carga", 200},
    {"DataCarga", "Data de Carga", 200},
    {"HoraCarga", "Hora de Carga", 200},
    {"LocalDescarga", "Local de Descarga", 200},
    {"DataDescarga", "Data de Descarga", 200},
    {"HoraDescarga", "Hora de Descarga", 200},
    {"MeioExpDocumento", "Meio de Expedição", 200},
    {"Facturado", "Estado do Documento", 2},
    {"ObsDoc", "Observações do Documento", 200},
    {"CodArmazem", "Cód. Armazem", 200},
    {"DescArmazem", "Nome do Armazem", 200},
    {"CodVendedor", "Cód. Vendedor", 200},
    {"NomeVendedor", "Nome do Vendedor", 200},
    {"CodEntidade", "Cód. Entidade", 200},
    {"ObsEntidade", "Obs.Ficha Entidade", 200},
    {"IsentoIva", "Isento de Iva", 3},
    {"ValDesc1", "Desconto 1", 2},
    {"ValDesc2", "Desconto 2", 2},
    {"PesoTotDoc", "Peso Total", 6},
    {"AreaTotDoc", "Total Area", 6},
    {"VolTotDoc", "Total Volume", 6},
    {"NVolumeDoc", "Número de Volumes", 6},
    {"NumOrdLinha", "NºLinha", 2},
    {"RefProduto", "Referência do Produto", 200},
    {"DesProduto", "Designação do Produto", 200},
    {"QuantLinhaDoc", "Quantidade", 6},
    {"UnidLinhaDoc", "Unidade", 200},
    {"FoiResLinhaDoc", "Reservado(1/0)", 2},
    {"PVPLinhaDoc", "Preço de Venda", 6},
    {"IvaIncLinhaDoc", "Iva Incluido (1/0)", 2},
    {"Desc1LinhaDoc", "Desc 1 na Linha", 6},
    {"Desc2LinhaDoc", "Desc 2 - Linha", 6},
    {"IVALinhaDoc", "Tx. IVA na Linha", 6},
    {"LiquidoLinhaDoc", "Liquido da Linha", 6},
    {"IliquidoLinhaDoc", "Iliquido da Linha", 6},
    {"TotIvaLinhaDoc", "Total IVA na Linha", 6},
    {"TotDescLinhaDoc", "Total Descontos na Linha", 6},
    {"QuantGastaLinhaDoc", "Quantidade Processada", 6},
    {"JaMovStockLinhaDoc", "--------", 2},
    {"NumElemLinhaDoc", "Nº de Elementos", 6},
    {"DescElemLinhaDoc", "Designação Elementos", 200},
    {"DimXLinhaDoc", "Tamanho do Elemento", 6},
    {"QtProcOrigem", "Quantidade que Processou", 6},
    {"DescDocOrigem", "Documento Processado", 200},
    {"ObsLinhaDoc", "Observações na Linha", 200},
    {"VolumeLinhaDoc", "Volume", 200},
    {"PesoUnidProduto", "Peso Unitário", 6},
    {"MarcaProduto", "Marca Produto", 200},
    {"ModProduto", "Modelo Produto", 200},
    {"DimYproduto", "", 6},
    {"DimZProduto", "", 6},
    {"Iva1", "1ªTx.Iva", 6},
    {"IncIva1", "Incidencia IVA á 1ª Tx", 6},
    {"ValIva1", "Valor IVA à 1ªTX.", 6},
    {"Iva2", "2ªTx.Iva", 6},
    {"IncIva2", "Incidencia IVA á 2ª Tx", 6},
    {"ValIva2", "Valor IVA à 2ªTx.", 6},
    {"Iva3", "3ªTx.Iva", 6},
    {"IncIva3", "Incidencia IVA á 3ª Tx", 6},
    {"ValIva3", "Valor IVA à 3ªTx.", 6},
    {"Iva4", "4ªTx.Iva", 6},
    {"IncIva4", "Incidencia IVA á 4ª Tx", 6},
    {"ValIva4", "Valor IVA à 4ªTx.", 6},
    {"TotIli", "Total Iliquido do Documento", 6},
    {"TotLiq", "Total da Mercadoria", 6},
    {"TotDesc", "Total de Descontos", 6},
    {"TotIva", "Total Iva", 6},
    {"TotDoc", "Total do Documento", 6},
    {"TotDocEuros", "TotalDocEuros", 6},
    {"IncIva1Md", "Incidencia IVA á 1ª Tx em Moeda", 6},
    {"ValIva1Md", "Valor IVA à 1ªTX.em Moeda", 6},
    {"IncIva2Md", "Inc. IVA á 2ª Tx.em Moeda", 6},
    {"ValIva2Md", "Valor IVA à 2ªTx.em Moeda", 6},
    {"IncIva3Md", "Incidencia IVA á 3ª Tx.em Moeda", 6},
    {"ValIva3Md", "Valor IVA à 3ªTx.em Moeda", 6},
    {"IncIva4Md", "Incidencia IVA á 4ª Tx.em Moeda", 6},
    {"ValIva4Md", "Valor IVA à 4ªTx.em Moeda", 6},
    {"TotIliMd", "Total Iliquido em Moeda", 6},
    {"TotLiqMd", "Total da Mercadoria em Moeda", 6},
    {"TotDescMd", "Total de Descontos em Moeda", 6},
    {"TotIvaMd", "Total Iva em Moeda", 6},
    {"TotDocMd", "Total do Documento em Moeda", 6},
    {"PVPLinhaDocMd", "Preço de Venda em Moeda", 6},
    {"LiquidoLinhaDocMd", "Liquido da Linha em Moeda", 6},
    {"IliquidoLinhaDocMd", "Iliquido da Linha em Moeda", 6},
    {"TotIvaLinhaDocMd", "Total IVA na Linha em Moeda", 6},
    {"TotDescLinhaDocMd", "Total Descontos na Linha em Moeda", 6},
    {"CodMoeda", "Código da Moeda do Documento", 2},
    {"DescMoeda", "Descrição da Moeda do Documento", 3},
    {"CambioDocumento", "Taxa de Cambio Moeda", 6},
    {"CodTipoDoc", "--------", 200},
    {"DesTipoDoc", "--------", 200},
    {"DescEmiDoc", "--------", 200},
    {"DescFimDoc", "--------", 200},
    {"TipoDoc", "--------", 2},
    {"CtrIdDocumento", "--------", 3},
    {"CCustoDocumento", "--------", 3},
    {"TipoDestDocumento", "--------", 2},
    {"TipoCalUniLinhaDoc", "--------", 3},
    {"DataFimDocumento", "--------", 200},
    {"TipoPvpDocumento", "--------", 2},
    {"TipoDescDocumento", "--------", 2},
    {"JaProcDoc", "--------", 2},
    {"PodeProcDoc", "--------", 2},
    {"ProcDoc", "--------", 3},
    {"NumOrdProc", "--------", 3},
    {"IdTipoDocProc", "--------", 3},
    {"NumLinhaDoc", "--------", 3},
    {"IdCor", "--------", 3},
    {"IdTamanho", "--------", 3},
    {"NumProduto", "--------", 3},
    {"ParcialProc", "--------", 2},
    {"ControloUser", "--------", 200},
    {"CustosAdicLinhaDoc", "--------", 6},
    {"ProcLinhaDoc", "--------", 2},
    {"StatusLinhaDoc", "--------", 2},
    {"PVPRefLinhaDoc", "--------", 2},
    {"DtLimiteEncLinhaDoc", "--------", 200},
    {"DtFimEncLinhaDoc", "--------", 200},
    {"DimYLinhaDoc", "--------", 6},
    {"DimZLinhaDoc", "--------", 6},
    {"LinProcOrigem", "--------", 2},
    {"CodProduto", "--------", 200},
};

} // namespace
// A new object already holds the full catalogue, so the getters work without a prior LoadCampos
// call.
cls2004EditCampos::cls2004EditCampos() { LoadCamposDocumento(); }

// Either branch replaces the rows completely, so switching back and forth leaves nothing over from
// the previous load. Any nonzero flag, negative ones included, selects the empty catalogue.
void cls2004EditCampos::LoadCampos(qint16 flag)
{
    if (flag == 0) LoadCamposDocumento();
    else LoadCamposVazio();
}

void cls2004EditCampos::LoadCamposDocumento()
{
    // Gives indices 0 to 150, room for 150 fields after the placeholder. The loop below writes by
    // index without growing the vector, so this size must be raised before the table passes 150
    // entries.
    linhas_.assign(151, Linha());
    linhas_[0].desc = QStringLiteral("------");
    qint16 n = 0;
    for (const CampoFixo& c : kCampos) {
        // Incremented before use, which keeps row 0 for the placeholder: NumViaDoc lands in row 1
        // and CodProduto, the last entry, in row 141.
        ++n;
        linhas_[n] = {QString::fromUtf8(c.nome), QString::fromUtf8(c.desc), c.tipo};
    }
    // Drops the unused tail, so the vector holds exactly the fields plus row 0. With 141 fields it
    // shrinks from 151 rows to 142.
    linhas_.resize(size_t(n) + 1);
    // The highest valid index, not the number of rows; linha relies on it as its upper bound.
    numero_ = n;
}

// Keeps the placeholder row, so index 0 still resolves with its dashes while index 1 and above
// count as past the end.
void cls2004EditCampos::LoadCamposVazio()
{
    linhas_.assign(1, Linha());
    linhas_[0].desc = QStringLiteral("------");
    numero_ = 0;
}

// Common lookup behind the getters. The pointer refers into the row vector, so it must not be kept
// across a LoadCampos call, which rewrites the rows.
const cls2004EditCampos::Linha* cls2004EditCampos::linha(qint16 indice) const
{
    // Past the end is an ordinary outcome, reported as null so that the getters can answer with a
    // default. With the full catalogue, 141 is found and 142 gives null.
    if (indice > numero_) return nullptr;
    // A negative index is treated as a caller's error and throws. The test has to precede the cast
    // to size_t below, where -1 would turn into a huge offset.
    if (indice < 0) throw platform::VbError(9, QStringLiteral("Índice de campo fora dos limites: %1").arg(indice));
    return &linhas_[size_t(indice)];
}

// Returns an empty string past the end. Every table entry has a name, so from index 1 upwards an
// empty result means there is no such field.
QString cls2004EditCampos::CampoNome(qint16 indice) const
{
    const Linha* l = linha(indice);
    return l ? l->nome : QString();
}

// An empty result is ambiguous here: index 68, DimYproduto, exists but has an empty description,
// and an index past the end gives an empty string too. CampoNome tells the two apart.
QString cls2004EditCampos::CampoDesc(qint16 indice) const
{
    const Linha* l = linha(indice);
    return l ? l->desc : QString();
}

// Returns the code as decimal text, so index 1 gives "2" and index 4 gives "200". Past the end the
// answer is "0", a code that no table entry uses.
QString cls2004EditCampos::CampoTipo(qint16 indice) const
{
    const Linha* l = linha(indice);
    return QString::number(l ? l->tipo : 0);
}

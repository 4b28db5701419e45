/*
 * Holds what a template editor can offer for the six kinds "001" to "006", and checks a template
 * against it. Constant UTF-16 tables give the line types and fields of each kind; Linhas and
 * Campos build Qt vectors from them at each call, Campos filling some masks from the number
 * formats it is given. Marca turns a field row into the «CODE:A:W:F» tag that CamposModelo::Partes
 * takes apart. CamposDesconhecidos goes the other way: it picks the tags out of a template's text
 * and reports codes that neither the catalogue nor its own extra rules know.
 */
#include "print/CatalogoModelos.h"

#include "print/ModeloPCF.h"
#include "config/ConfigBase.h"

#include <QRegularExpression>

namespace CatalogoModelos {

namespace {

// One line type as raw table data. The pointers refer to string literals, which live as long as
// the program, so nothing has to free them.
struct LinhaCat {
    // One letter and one digit, as CamposDesconhecidos expects of a line mark: "L0" stands in a
    // template as "#L0:". Lines marked with a code of another shape would be passed over by that
    // check.
    const char16_t* codigo;
    const char16_t* descricao;
};
// Some masks of current-account documents are the company's number formats.
enum class Mascara { Literal, Quantidade, Valor, TaxaSemNegativo, ValorSemNegativoNulo };
// One field as raw table data. Rows are filled by position, so a member inserted or moved here
// changes what the rows of the kCampos tables mean. The two int members are easy to swap
// unnoticed: "2, 12" is alignment 2 and width 12.
struct CampoCat {
    const char16_t* descricao;
    const char16_t* codigo;
    // 0 left, 1 centred, 2 right; LetraAlinhamento makes these "E", "C" and "D", the letters
    // CamposModelo::Alinha is given.
    int alinhamento;
    // Characters the tag proposes. It has to be above zero to be honoured, since
    // CamposModelo::Partes replaces zero or less by 40.
    int largura;
    // Used only when mascara is Literal; empty means that the tag ends after the width.
    const char16_t* formato;
    Mascara mascara;
};

// The line types and field catalogues the editor offers for each template kind.
// Generated once from the kinds' tables; kept by hand since.
const LinhaCat kLinhas001[] = {
    {u"C0", u"Cabeçalho para Pedido e Cancelar Pedido"},
    {u"C1", u"Cabeçalho de Pedido"},
    {u"C2", u"Cabeçalho de Pedido Cancelado"},
    {u"L0", u"Linha para Pedido e Cancelar Pedido"},
    {u"L1", u"Linha de Pedido"},
    {u"L2", u"Linha de Pedido Cancelado"},
    {u"R0", u"Roda-pé para Pedido e Cancelar Pedido"},
    {u"R1", u"Roda-pé de Pedido"},
    {u"R2", u"Roda-pé de Pedido Cancelado"},
};
// A code has meaning only together with its kind: C03 is a name here, the copy's label in 002 and
// the external reference in 003. A row makes the code available to the editor and known to
// CamposDesconhecidos; it does not by itself give the code a value in print.
const CampoCat kCampos001[] = {
    {u"Mesa", u"C01", 0, 5, u"", Mascara::Literal},
    {u"Código do Utilizador", u"C02", 0, 12, u"", Mascara::Literal},
    {u"Nome", u"C03", 0, 12, u"", Mascara::Literal},
    {u"Grupo de Mesas", u"C04", 0, 12, u"", Mascara::Literal},
    {u"Código do Produto", u"L01", 2, 12, u"", Mascara::Literal},
    {u"Designação do Produto", u"L02", 0, 50, u"", Mascara::Literal},
    {u"Unidade do Produto", u"L03", 2, 12, u"", Mascara::Literal},
    {u"Quantidade de Produto", u"V01", 2, 12, u"", Mascara::Literal},
    {u"Data de Registo na Máquina", u"D01", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Hora de Registo na Máquina", u"H01", 1, 5, u"hh:mm", Mascara::Literal},
};
// V0 differs from the other types here: it carries a number of copies rather than a line to print.
// Kinds 004 and 005 offer it too; 001, 003 and 006 do not.
const LinhaCat kLinhas002[] = {
    {u"V0", u"Nº de Vias da Conta"},
    {u"C0", u"Cabeçalho para Pedido e Cancelar Pedido"},
    {u"L0", u"Linha para Pedido e Cancelar Pedido"},
    {u"R0", u"Roda-pé para Pedido e Cancelar Pedido"},
};
const CampoCat kCampos002[] = {
    {u"Mesa", u"C01", 0, 10, u"", Mascara::Literal},
    {u"Código do Utilizador", u"C02", 0, 10, u"", Mascara::Literal},
    {u"Original, Duplicado, Triplicado, Copia, ...", u"C03", 0, 15, u"", Mascara::Literal},
    {u"Código do Produto", u"L01", 2, 12, u"", Mascara::Literal},
    {u"Designação do Produto", u"L02", 0, 50, u"", Mascara::Literal},
    {u"Unidade do Produto", u"L03", 2, 12, u"", Mascara::Literal},
    {u"Quantidade de Produto", u"V01", 2, 12, u"", Mascara::Literal},
    {u"Preço Unitário na Linha", u"V02", 2, 12, u"", Mascara::Literal},
    {u"Total da Linha", u"V03", 2, 12, u"", Mascara::Literal},
    {u"Data de Registo na Máquina", u"D01", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Hora de Registo na Máquina", u"H01", 1, 10, u"hh:mm", Mascara::Literal},
    {u"Total do Documento", u"T01", 2, 12, u"", Mascara::Literal},
};
const LinhaCat kLinhas003[] = {
    {u"C0", u"Linha de Cabeçalho"},
    {u"R0", u"Linha de Roda Pé"},
    {u"R8", u"Linha de Roda Pé com Salto de Página"},
    {u"R9", u"Linha de Roda Pé na Última Página"},
    {u"L0", u"Linha que está sempre visivel"},
    {u"L1", u"Linha de Regularização Normal"},
    {u"L2", u"Linha de Regularização c/ NC"},
};
// Masks appear on the date rows D01 to D04 only. Amounts such as V02 have none, so Marca gives
// «V02:D:15», with nothing after the width, and a mask for them has to be typed into the template.
const CampoCat kCampos003[] = {
    {u"Texto do Nº Documento", u"C01", 0, 10, u"", Mascara::Literal},
    {u"Ref. Interna", u"C02", 0, 25, u"", Mascara::Literal},
    {u"Ref. Externa", u"C03", 0, 25, u"", Mascara::Literal},
    {u"Obs. no Documento", u"C04", 0, 50, u"", Mascara::Literal},
    {u"Código da Entidade", u"C05", 2, 15, u"", Mascara::Literal},
    {u"Nome da Entidade", u"C06", 0, 50, u"", Mascara::Literal},
    {u"Morada Entidade", u"C07", 0, 50, u"", Mascara::Literal},
    {u"Localidade Entidade", u"C08", 0, 50, u"", Mascara::Literal},
    {u"Código Postal da Entidade", u"C09", 0, 25, u"", Mascara::Literal},
    {u"Nº Contribuinte da Entidade", u"C10", 0, 15, u"", Mascara::Literal},
    {u"Código da Conta Bancária", u"C11", 0, 25, u"", Mascara::Literal},
    {u"Nome da Conta Bancária", u"C12", 0, 50, u"", Mascara::Literal},
    {u"Descrição do Movimento Bancário", u"C13", 0, 50, u"", Mascara::Literal},
    {u"Nº Movimento Bancário", u"C14", 0, 25, u"", Mascara::Literal},
    {u"Descrição da Via (Original, Duplicado, ...", u"C30", 0, 15, u"", Mascara::Literal},
    {u"Data de Emissão do Documento", u"D01", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Vencimento do Documento", u"D02", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Emissão do Documento na Linha", u"D03", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Vencimento do Documento na Linha", u"D04", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Código do Tipo de Documento na Linha", u"L01", 0, 15, u"", Mascara::Literal},
    {u"Descrição do Tipo de Documento na Linha", u"L02", 2, 12, u"", Mascara::Literal},
    {u"Texto do Nº Doc. da Linha", u"L03", 1, 10, u"", Mascara::Literal},
    {u"Ref. Interna do Documento na Linha", u"L04", 0, 15, u"", Mascara::Literal},
    {u"Ref. Externa do Documento na Linha", u"L05", 0, 15, u"", Mascara::Literal},
    {u"Tipo de Liquidação (0=Normal, 1=Crédito)", u"V01", 0, 15, u"", Mascara::Literal},
    {u"Valor do Documento na Linha", u"V02", 2, 15, u"", Mascara::Literal},
    {u"Valor do Desconto na Linha", u"V03", 2, 15, u"", Mascara::Literal},
    {u"Valor pago na Linha sem Desconto", u"V04", 2, 15, u"", Mascara::Literal},
    {u"Valor regularizado na Linha (Pago + Desc)", u"V05", 2, 15, u"", Mascara::Literal},
    {u"Valor que estava por regularizado na Linha", u"V06", 2, 15, u"", Mascara::Literal},
    {u"Percentagem de Desconto na Linha", u"V07", 2, 10, u"", Mascara::Literal},
    {u"Valor Regularizado ( < 0 se NC outros > 0 )", u"V08", 2, 15, u"", Mascara::Literal},
    {u"Valor na Linha que fica por Regularizar", u"V09", 2, 15, u"", Mascara::Literal},
    {u"Nº do Documento da Linha", u"V10", 0, 15, u"", Mascara::Literal},
    {u"Valor do Movimento na Conta Corrente", u"T01", 2, 15, u"", Mascara::Literal},
    {u"Valor Realmente Pago ( Valor - Retenção )", u"T02", 2, 10, u"", Mascara::Literal},
    {u"Valor Total Regularizado", u"T03", 2, 15, u"", Mascara::Literal},
    {u"Total de Descontos", u"T04", 2, 15, u"", Mascara::Literal},
    {u"Total de Retenção", u"T05", 2, 15, u"", Mascara::Literal},
    {u"Valor Total - Valor Retenção", u"T06", 2, 15, u"", Mascara::Literal},
    {u"Total de Notas de Crédito", u"T07", 2, 10, u"", Mascara::Literal},
};
const LinhaCat kLinhas004[] = {
    {u"V0", u"Nº de Vias que pretendemos (#V0:5)"},
    {u"C0", u"Linha de Cabeçalho"},
    {u"R0", u"Linha de Roda Pé"},
    {u"L0", u"Linha que está sempre visivel"},
    {u"L1", u"Linha para Movimento a Débito"},
    {u"L2", u"Linha para Movimento a Crédito"},
};
// The totals come in threes, debits, credits and their difference: T01 to T03 overall, T04 to T06
// for cash, T07 to T09 for the group named VALORES, then T21 to T23 and T31 to T33 for the same
// two groups at closing.
const CampoCat kCampos004[] = {
    {u"Texto do Nº Documento ou Desc. Lançamento", u"C01", 0, 10, u"", Mascara::Literal},
    {u"Código da Conta do Caixa", u"C02", 0, 25, u"", Mascara::Literal},
    {u"Nome da Conta do Caixa", u"C03", 0, 25, u"", Mascara::Literal},
    {u"Data de Inicio da Sessão", u"D01", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Fim da Sessão", u"D02", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data do Movimento do Caixa", u"D03", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data do Sistema", u"D04", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Hora de Inicio da Sessão", u"H01", 1, 5, u"hh:mm", Mascara::Literal},
    {u"Hora de Fim da Sessão ", u"H02", 1, 5, u"hh:mm", Mascara::Literal},
    {u"Hora do Sistema", u"H03", 1, 5, u"hh:mm", Mascara::Literal},
    {u"Nº Interno do Movimento de Caixa", u"L01", 0, 15, u"", Mascara::Literal},
    {u"Descrição do Movimento do Caixa", u"L02", 0, 50, u"", Mascara::Literal},
    {u"Nº do Documento de Facturação Associado", u"L03", 0, 15, u"", Mascara::Literal},
    {u"Texto do Nº Doc. ou Desc. Lançamento", u"L04", 0, 25, u"", Mascara::Literal},
    {u"Valor a Débito", u"V01", 2, 15, u"", Mascara::Literal},
    {u"Valor a Crédito", u"V02", 2, 15, u"", Mascara::Literal},
    {u"Débito - Crédito", u"V03", 2, 15, u"", Mascara::Literal},
    {u"Nº da Sessão", u"N01", 0, 15, u"", Mascara::Literal},
    {u"Total de Débitos", u"T01", 2, 15, u"", Mascara::Literal},
    {u"Total de Créditos", u"T02", 2, 15, u"", Mascara::Literal},
    {u"Total de Débitos - Total de Créditos", u"T03", 2, 15, u"", Mascara::Literal},
    {u"NUMERÁRIO:Total de Débitos", u"T04", 2, 15, u"", Mascara::Literal},
    {u"NUMERÁRIO:Total de Créditos", u"T05", 2, 15, u"", Mascara::Literal},
    {u"NUMERÁRIO:Débitos - Créditos", u"T06", 2, 15, u"", Mascara::Literal},
    {u"VALORES: Total de Débitos", u"T07", 2, 15, u"", Mascara::Literal},
    {u"VALORES: Total de Créditos", u"T08", 2, 15, u"", Mascara::Literal},
    {u"VALORES:Débitos - Créditos", u"T09", 2, 15, u"", Mascara::Literal},
    {u"NUMERÁRIO:Total de Débitos (para fecho de Caixa)", u"T21", 2, 15, u"", Mascara::Literal},
    {u"NUMERÁRIO:Total de Créditos (para fecho de Caixa)", u"T22", 2, 15, u"", Mascara::Literal},
    {u"NUMERÁRIO:Débitos - Créditos (para fecho de Caixa)", u"T23", 2, 10, u"", Mascara::Literal},
    {u"VALORES:Total de Débitos (para fecho de Caixa)", u"T31", 2, 15, u"", Mascara::Literal},
    {u"VALORES:Total de Créditos (para fecho de Caixa)", u"T32", 2, 15, u"", Mascara::Literal},
    {u"VALORES:Débitos - Créditos (para fecho de Caixa)", u"T33", 2, 15, u"", Mascara::Literal},
};
const LinhaCat kLinhas005[] = {
    {u"C0", u"Linha de Cabeçalho"},
    {u"L0", u"Linha de Documento"},
    {u"R0", u"Imprime Sempre"},
    {u"R1", u"Imprime se houver Tx Iva 1 e estiver na última pág."},
    {u"R2", u"Imprime se houver Tx Iva 2 e estiver na última pág."},
    {u"R3", u"Imprime se houver Tx Iva 3 e estiver na última pág."},
    {u"R4", u"Imprime se houver Tx Iva 4 e estiver na última pág."},
    {u"R8", u"Imprime só se a pág. do Doc. não for a última"},
    {u"R9", u"Imprime só se for a última pág. do Doc."},
    {u"V0", u"Nº de Vias a Imprimir"},
    {u"L9", u"Linha com desconto (imprime só nas linhas com desconto)"},
    {u"X0", u"cabeçalho de resumo de N. Combustíveis"},
    {u"X1", u"Linhas de resumo de N. Combustíveis"},
    {u"X2", u"Rodapé de resumo de N. Combustíveis"},
    {u"X3", u"Linhas de resumo de N. Combustíveis (2º quadro)"},
    {u"X4", u"Rodapé de resumo de N. Combustíveis (2º Quadro)"},
};
// Dates and hours are left aligned here, where the other kinds centre them, and some rows carry
// fixed number masks. In a mask such as "#0%" the VB convention multiplies by 100 before adding
// the sign, so 0.07 shows as 7%. Fields R01 to R19 are not the line types of kLinhas005 that also
// begin with R.
const CampoCat kCampos005[] = {
    {u"Texto do Nº Documento", u"C01", 0, 10, u"", Mascara::Literal},
    {u"Código do Cliente", u"C02", 0, 15, u"", Mascara::Literal},
    {u"Nome do Cliente", u"C03", 0, 50, u"", Mascara::Literal},
    {u"Morada do Cliente", u"C04", 0, 50, u"", Mascara::Literal},
    {u"Localidade Cliente", u"C05", 0, 50, u"", Mascara::Literal},
    {u"Código Postal do Cliente", u"C06", 0, 25, u"", Mascara::Literal},
    {u"Nº Contribuinte Cliente", u"C07", 0, 25, u"", Mascara::Literal},
    {u"Ref. Externa", u"C08", 0, 25, u"", Mascara::Literal},
    {u"Ref. Interna", u"C09", 0, 25, u"", Mascara::Literal},
    {u"Local de Carga", u"C10", 0, 50, u"", Mascara::Literal},
    {u"Local de Descarga", u"C11", 0, 50, u"", Mascara::Literal},
    {u"Meio de Expedição", u"C12", 0, 25, u"", Mascara::Literal},
    {u"Observações", u"C13", 0, 50, u"", Mascara::Literal},
    {u"Modo de Pagamento", u"C14", 0, 15, u"", Mascara::Literal},
    {u"Nº de Impressão", u"C15", 0, 15, u"", Mascara::Literal},
    {u"Designação para Impressão", u"C16", 0, 25, u"", Mascara::Literal},
    {u"Código de Vendedor", u"C17", 0, 15, u"", Mascara::Literal},
    {u"Nome de Vendedor", u"C18", 0, 50, u"", Mascara::Literal},
    {u"Utilizador", u"C19", 0, 10, u"", Mascara::Literal},
    {u"Código de Armazem", u"C20", 0, 15, u"", Mascara::Literal},
    {u"Designação do Armazem", u"C21", 0, 50, u"", Mascara::Literal},
    {u"Descrição do Mov. Tesouraria", u"C22", 0, 15, u"", Mascara::Literal},
    {u"Nº do Meio de Pag./Cheque", u"C23", 0, 25, u"", Mascara::Literal},
    {u"Conta da Tesouraria do Pag.", u"C24", 0, 25, u"", Mascara::Literal},
    {u"Desc. Conta Tesouraria", u"C25", 0, 50, u"", Mascara::Literal},
    {u"Código Tipo Pagamento", u"C26", 0, 15, u"", Mascara::Literal},
    {u"Descrição do Tipo de Pagamento", u"C27", 0, 15, u"", Mascara::Literal},
    {u"Designação da Via", u"C30", 0, 25, u"", Mascara::Literal},
    {u"Data de Emissão", u"D01", 0, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Vencimento", u"D02", 0, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Carga", u"D03", 0, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Descarga", u"D04", 0, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Hora de Carga", u"H01", 0, 5, u"hh:mm", Mascara::Literal},
    {u"Hora de Descarga", u"H02", 0, 5, u"hh:mm", Mascara::Literal},
    {u"Código do Produto", u"L01", 0, 15, u"", Mascara::Literal},
    {u"Designação do Produto", u"L02", 0, 50, u"", Mascara::Literal},
    {u"Unidade do Produto", u"L03", 0, 15, u"", Mascara::Literal},
    {u"Texto do Nº Documento Processado", u"L04", 0, 50, u"", Mascara::Literal},
    {u"Observações na Linha", u"L05", 0, 50, u"", Mascara::Literal},
    {u"Volumes na Linha", u"L06", 0, 15, u"", Mascara::Literal},
    {u"Quantidade de Produto", u"V01", 2, 10, u"", Mascara::Literal},
    {u"PVP do Produto", u"V02", 2, 15, u"", Mascara::Literal},
    {u"TAXA de IVA na Linha", u"V03", 2, 15, u"", Mascara::Literal},
    {u"Desc. 1 na Linha", u"V04", 0, 50, u"", Mascara::Literal},
    {u"Desc. 2 na Linha", u"V05", 0, 50, u"", Mascara::Literal},
    {u"Total Liquido na Linha", u"V06", 2, 15, u"", Mascara::Literal},
    {u"Total Iliquido na Linha", u"V07", 2, 15, u"", Mascara::Literal},
    {u"Total de IVA na Linha", u"V08", 2, 15, u"", Mascara::Literal},
    {u"Total de Linha c/ IVA", u"V09", 2, 15, u"", Mascara::Literal},
    {u"Qt. já Processada na Linha", u"V10", 2, 15, u"", Mascara::Literal},
    {u"Qt. que Processou no Documento", u"V11", 2, 15, u"", Mascara::Literal},
    {u"Nº do Documento Processado", u"V12", 0, 15, u"", Mascara::Literal},
    {u"Nº da Linha que Foi Processada", u"V13", 0, 15, u"", Mascara::Literal},
    {u"Nº do Documento", u"N01", 0, 15, u"", Mascara::Literal},
    {u"Nº da Via", u"N02", 0, 15, u"", Mascara::Literal},
    {u"Nº da Página", u"N03", 0, 15, u"", Mascara::Literal},
    {u"0 = Normal, 1 = 2ª Impressão", u"N04", 0, 15, u"", Mascara::Literal},
    {u"Estado(-1=Aberto, 0 = Fechado, 1 = Anulado)", u"N05", 0, 15, u"", Mascara::Literal},
    {u"1ª TAXA DE IVA DO PRODUTO", u"I11", 2, 15, u"", Mascara::Literal},
    {u"2ª TAXA DE IVA DO PRODUTO", u"I12", 2, 15, u"", Mascara::Literal},
    {u"3ª TAXA DE IVA DO PRODUTO", u"I13", 2, 15, u"", Mascara::Literal},
    {u"4ª TAXA DE IVA DO PRODUTO", u"I14", 2, 15, u"", Mascara::Literal},
    {u"INCIDÊNCIA DA 1ª TAXA DE IVA", u"I21", 2, 15, u"", Mascara::Literal},
    {u"INCIDÊNCIA DA 2ª TAXA DE IVA", u"I22", 2, 15, u"", Mascara::Literal},
    {u"INCIDÊNCIA DA 3ª TAXA DE IVA", u"I23", 2, 15, u"", Mascara::Literal},
    {u"INCIDÊNCIA DA 4ª TAXA DE IVA", u"I24", 2, 15, u"", Mascara::Literal},
    {u"VALOR DE IVA DA 1ª TAXA", u"I31", 2, 15, u"", Mascara::Literal},
    {u"VALOR DE IVA DA 2ª TAXA", u"I32", 2, 15, u"", Mascara::Literal},
    {u"VALOR DE IVA DA 3ª TAXA", u"I33", 2, 15, u"", Mascara::Literal},
    {u"VALOR DE IVA DA 4ª TAXA", u"I34", 2, 15, u"", Mascara::Literal},
    {u"Total do Documento", u"T01", 2, 15, u"", Mascara::Literal},
    {u"Total Iliquido", u"T02", 2, 15, u"", Mascara::Literal},
    {u"Total de Descontos", u"T03", 2, 15, u"", Mascara::Literal},
    {u"Total Liquido", u"T04", 2, 15, u"", Mascara::Literal},
    {u"Total de IVA", u"T05", 2, 15, u"", Mascara::Literal},
    {u"Total Peso", u"T06", 2, 15, u"", Mascara::Literal},
    {u"Nº de Volumes", u"T07", 2, 15, u"", Mascara::Literal},
    {u"Total da Área", u"T08", 2, 15, u"", Mascara::Literal},
    {u"Total Volume", u"T09", 2, 15, u"", Mascara::Literal},
    {u"Data da Disponibilidade(1)", u"D05", 0, 10, u"", Mascara::Literal},
    {u"Data da Disponibilidade(2)", u"D06", 0, 10, u"", Mascara::Literal},
    {u"Total ISP no documento", u"T30", 2, 12, u"#.##0.000", Mascara::Literal},
    {u"Total KgCO2 no documento", u"T31", 2, 12, u"#.##0.000", Mascara::Literal},
    {u"Total Sobrecusto Incorporação BioCombustíveis no documento", u"T32", 2, 12, u"#.##0.000", Mascara::Literal},
    {u"Código da N. Combustível", u"R01", 0, 10, u"", Mascara::Literal},
    {u"Designação da N. Combustível", u"R02", 0, 20, u"", Mascara::Literal},
    {u"% Energia renovável", u"R03", 2, 7, u"#0%", Mascara::Literal},
    {u"% Energia fóssil", u"R04", 2, 7, u"#0%", Mascara::Literal},
    {u"Meta de % Energia renovável a incorporar", u"R05", 2, 7, u"#0%", Mascara::Literal},
    {u"valor ISP por unidade", u"R06", 2, 7, u"#,##0.000", Mascara::Literal},
    {u" Valor CO2 por Unidade", u"R07", 2, 7, u"#,##0.000", Mascara::Literal},
    {u"Unidade CO2 (Kg/L ou TON) (KgCO2e o TeqCO2e)", u"R08", 2, 6, u"", Mascara::Literal},
    {u"Sobrecusto devido à incorporação de BioCombustível", u"R09", 2, 7, u"#,##0.000", Mascara::Literal},
    {u"Total de ISP na linha", u"R10", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Total de CO2 na linha", u"R11", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Total de Sobrecusto na linha", u"R12", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Unidade CO2 (Kg/L ou TON) (0 OU 1)", u"R13", 2, 7, u"", Mascara::Literal},
    {u"Total de Litros (quantidade)", u"R14", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Total liquido (S/ IVA)", u"R15", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Total de IVA", u"R16", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Taxa de Iva", u"R17", 2, 3, u"#0%", Mascara::Literal},
    {u"Total na Linha s/ impostos", u"R18", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Total na Linha", u"R19", 2, 10, u"#,##0.000", Mascara::Literal},
    {u"Total de Linha c/ IVA antes do Desconto", u"V21", 2, 15, u"", Mascara::Literal},
    {u"Desconto c/ IVA na Linha", u"V22", 2, 15, u"", Mascara::Literal},
    {u"Preço c/ IVA na Linha", u"V23", 2, 15, u"", Mascara::Literal},
};
// The same codes as kind 003, but here L1 and L2 tell lines with a value from lines of text, not
// two sorts of settlement.
const LinhaCat kLinhas006[] = {
    {u"C0", u"Linha de Cabeçalho"},
    {u"R0", u"Linha de Roda Pé"},
    {u"R8", u"Linha de Roda Pé com Salto de Página"},
    {u"R9", u"Linha de Roda Pé na Última Página"},
    {u"L0", u"Linha que está sempre visivel"},
    {u"L1", u"Linha com valor"},
    {u"L2", u"Linha de texto"},
};
// The one table with masks from the company's formats; those rows leave formato empty because
// catCampos overwrites it. C01 to C10, C30, D01 to D04 and T01 mean the same as in kind 003, and
// the other line and total codes go on where 003 stops: L06 after L05, V11 after V10, T08 after
// T07. Reusing a lower number would give one code two meanings across these kinds.
const CampoCat kCampos006[] = {
    {u"Texto do Nº Documento", u"C01", 0, 10, u"", Mascara::Literal},
    {u"Ref. Interna", u"C02", 0, 25, u"", Mascara::Literal},
    {u"Ref. Externa", u"C03", 0, 25, u"", Mascara::Literal},
    {u"Obs. no Documento", u"C04", 0, 50, u"", Mascara::Literal},
    {u"Código da Entidade", u"C05", 2, 15, u"", Mascara::Literal},
    {u"Nome da Entidade", u"C06", 0, 50, u"", Mascara::Literal},
    {u"Morada Entidade", u"C07", 0, 50, u"", Mascara::Literal},
    {u"Localidade Entidade", u"C08", 0, 50, u"", Mascara::Literal},
    {u"Código Postal da Entidade", u"C09", 0, 25, u"", Mascara::Literal},
    {u"Nº Contribuinte da Entidade", u"C10", 0, 15, u"", Mascara::Literal},
    {u"Descrição da Via (Original, Duplicado, ...", u"C30", 0, 15, u"", Mascara::Literal},
    {u"Data de Emissão do Documento", u"D01", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Vencimento do Documento", u"D02", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Emissão do Documento na Linha", u"D03", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Data de Vencimento do Documento na Linha", u"D04", 1, 10, u"dd-MM-yyyy", Mascara::Literal},
    {u"Código da Ref. C.Corrente na Linha", u"L06", 0, 15, u"", Mascara::Literal},
    {u"Descrição na Linha", u"L07", 0, 40, u"", Mascara::Literal},
    {u"Unidade na Linha", u"L08", 0, 20, u"", Mascara::Literal},
    {u"Notas/Obs. na Linha", u"L09", 0, 15, u"", Mascara::Literal},
    {u"Quantidade na Linha", u"V11", 2, 8, u"", Mascara::Quantidade},
    {u"Valor Unitário na Linha", u"V12", 2, 8, u"", Mascara::Valor},
    {u"Taxa de IVA na Linha", u"V13", 2, 5, u"", Mascara::Literal},
    {u"Iva Incluído no Total Linha", u"V14", 2, 1, u"", Mascara::Literal},
    {u"Valor total de IVA na Linha ", u"V15", 2, 11, u"", Mascara::Valor},
    {u"Valor Liquido (sem IVA) na Linha", u"V16", 2, 11, u"", Mascara::Valor},
    {u"Valor Total na Linha", u"V17", 2, 11, u"", Mascara::Valor},
    {u"Valor do Movimento na Conta Corrente", u"T01", 2, 11, u"", Mascara::Literal},
    {u"Total do Documento sem IVA", u"T08", 2, 11, u"", Mascara::Valor},
    {u"Valor Total de IVA", u"T09", 2, 11, u"", Mascara::Valor},
    {u"1º taxa de IVA", u"I11", 2, 5, u"", Mascara::TaxaSemNegativo},
    {u"2º taxa de IVA", u"I12", 2, 5, u"", Mascara::TaxaSemNegativo},
    {u"3º taxa de IVA", u"I13", 2, 5, u"", Mascara::TaxaSemNegativo},
    {u"4º taxa de IVA", u"I14", 2, 5, u"", Mascara::TaxaSemNegativo},
    {u"Incidência da 1º taxa de IVA", u"I21", 2, 9, u"", Mascara::ValorSemNegativoNulo},
    {u"Incidência da 2º taxa de IVA", u"I22", 2, 9, u"", Mascara::ValorSemNegativoNulo},
    {u"Incidência da 3º taxa de IVA", u"I23", 2, 9, u"", Mascara::ValorSemNegativoNulo},
    {u"Incidência da 4º taxa de IVA", u"I24", 2, 9, u"", Mascara::ValorSemNegativoNulo},
    {u"valor de IVA da 1º taxa", u"I31", 2, 8, u"", Mascara::ValorSemNegativoNulo},
    {u"valor de IVA da 2º taxa", u"I32", 2, 8, u"", Mascara::ValorSemNegativoNulo},
    {u"valor de IVA da 3º taxa", u"I33", 2, 8, u"", Mascara::ValorSemNegativoNulo},
    {u"valor de IVA da 4º taxa", u"I34", 2, 8, u"", Mascara::ValorSemNegativoNulo},
};

// The array comes by reference, so N is deduced from the table and rows added to it are picked up
// with no count to keep; a plain pointer would not compile here.
template <size_t N> std::vector<LinhaTipo> catLinhas(const LinhaCat (&t)[N])
{
    std::vector<LinhaTipo> r;
    // fromUtf16 copies up to the terminating zero, so the result owns its text.
    for (const LinhaCat& l : t) r.push_back({QString::fromUtf16(l.codigo), QString::fromUtf16(l.descricao)});
    return r;
}

template <size_t N> std::vector<CampoTipo> catCampos(const CampoCat (&t)[N], const Formatos& f)
{
    std::vector<CampoTipo> r;
    for (const CampoCat& c : t) {
        QString formato = QString::fromUtf16(c.formato);
        switch (c.mascara) {
        case Mascara::Literal: break;
        case Mascara::Quantidade: formato = f.quantidade; break;
        case Mascara::Valor: formato = f.vendas; break;
        // Sections of a VB number format are positive; negative; zero. With percentagem "0.00" the
        // mask is 0.00;"";0.00, so 23 gives 23.00, zero gives 0.00 and a negative rate gives empty
        // text. The quoted pair is needed, as in that convention a section left wholly empty falls
        // back to the positive format. percentagem has to be a single section: a semicolon of its
        // own would shift the ones after it.
        case Mascara::TaxaSemNegativo: formato = f.percentagem + QStringLiteral(";\"\";") + f.percentagem; break;
        // The fourth section covers Null, blank here like a negative amount, while zero still
        // prints through vendas: "0.00" gives 0.00;"";0.00;"".
        case Mascara::ValorSemNegativoNulo: formato = f.vendas + QStringLiteral(";\"\";") + f.vendas + QStringLiteral(";\"\""); break;
        }
        // The width goes in as text, the form in which Marca trims and writes it.
        r.push_back({QString::fromUtf16(c.descricao), QString::fromUtf16(c.codigo), c.alinhamento, QString::number(c.largura), formato});
    }
    return r;
}

} // namespace

// The rows stand in the order of their indice, which equals the position in the vector: "003" has
// indice 2 and is the third row. Keep the two in step when adding a kind, since IndiceDoTipo hands
// out indice and not the position.
const std::vector<TipoModelo>& Tipos()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TipoModelo> t = {
        {0, QStringLiteral("COZINHA"), QStringLiteral("001"), QStringLiteral("Cozinha"), 50001},
        {1, QStringLiteral("CONTA MESA"), QStringLiteral("002"), QStringLiteral("Conta Mesa"), 50002},
        {2, QStringLiteral("RECIBO"), QStringLiteral("003"), QStringLiteral("Recibo"), 50003},
        {3, QStringLiteral("MOVIMENTOS CAIXA"), QStringLiteral("004"), QStringLiteral("Movimentos de Caixa"), 50004},
        {4, QStringLiteral("FACTURAS/TALÕES"), QStringLiteral("005"), QStringLiteral("Facturas ou Talões Restaurante"), 50005},
        {5, QStringLiteral("DOC. CONTA CORRENTE"), QStringLiteral("006"), QStringLiteral("Documento de Conta Corrente com Linhas"), 50006},
    };
    return t;
}

// A plain scan, exact to the character: "005" gives 4, while "5" or an empty code gives -1.
int IndiceDoTipo(const QString& codigo)
{
    for (const TipoModelo& t : Tipos())
        if (t.codigo == codigo) return t.indice;
    return -1;
}

// Softens IndiceDoTipo for a template being opened: "" gives -1, "006" gives 5, and "999", present
// but unknown, falls back to 0, the first kind. The empty test has to come first, or an empty code
// would also end up as 0. The result does not tell an unknown code from "001"; IndiceDoTipo does.
int IndiceAoAbrir(const QString& codigo)
{
    if (codigo.isEmpty()) return -1;
    const int i = IndiceDoTipo(codigo);
    return i < 0 ? 0 : i;
}

// Takes the formats from the shared configuration at the moment of the call. The braces fill
// Formatos by position, so their order must match the order in which its members are declared.
Formatos Formatos::DaEmpresa()
{
    const config::ConfigBase& c = config::configBase();
    return {c.QuantidadeFormato, c.VendasFormato, c.PercentagemFormato};
}

// An unknown or empty kind gives an empty list and no error.
std::vector<LinhaTipo> Linhas(const QString& tipo)
{
    if (tipo == u"001") return catLinhas(kLinhas001);
    if (tipo == u"002") return catLinhas(kLinhas002);
    if (tipo == u"003") return catLinhas(kLinhas003);
    if (tipo == u"004") return catLinhas(kLinhas004);
    if (tipo == u"005") return catLinhas(kLinhas005);
    if (tipo == u"006") return catLinhas(kLinhas006);
    return {};
}

// f matters only for rows whose mascara is not Literal, found in kind 006; for the others any
// Formatos will do. A new kind takes a branch here and in Linhas, a row in Tipos and, for codes
// outside its table, an entry in CamposDesconhecidos.
std::vector<CampoTipo> Campos(const QString& tipo, const Formatos& f)
{
    if (tipo == u"001") return catCampos(kCampos001, f);
    if (tipo == u"002") return catCampos(kCampos002, f);
    if (tipo == u"003") return catCampos(kCampos003, f);
    if (tipo == u"004") return catCampos(kCampos004, f);
    if (tipo == u"005") return catCampos(kCampos005, f);
    if (tipo == u"006") return catCampos(kCampos006, f);
    return {};
}

// Anything that is neither 0 nor 1 comes out as "D", not just 2.
QString LetraAlinhamento(int a) { return a == 0 ? QStringLiteral("E") : a == 1 ? QStringLiteral("C") : QStringLiteral("D"); }

// The D01 row of kind 001 gives «D01:C:10:dd-MM-yyyy», which Partes reads back as code D01,
// alignment C, width 10 and mask dd-MM-yyyy. The text parts are trimmed, so blanks around a code
// or width do not get into the tag.
QString Marca(const CampoTipo& c)
{
    QString r = u'«' + c.codigo.trimmed() + u':' + LetraAlinhamento(c.alinhamento) + u':' + c.largura.trimmed();
    // With no mask the third colon is left out too, as in «L01:D:12». A mask with colons of its
    // own, such as hh:mm, needs no escape because Partes stops cutting at the third.
    if (!c.formato.trimmed().isEmpty()) r += u':' + c.formato.trimmed();
    return r + u'»';
}

// Company fields, the same list whatever the kind, with tags written out rather than built by
// Marca. The codes have to stay within the pattern empresa in CamposDesconhecidos: an E14 added
// here alone would be offered and then reported as unknown. Code that walks the list must expect
// the pair of empty strings, which has no tag to insert.
const std::vector<EntradaMenu>& CamposEmpresa()
{
    static const std::vector<EntradaMenu> t = {
        {QStringLiteral("(E01)  Nome Empresa"), QStringLiteral("«E01:E:25»")},
        {QStringLiteral("(E02)  Sub Nome Empresa"), QStringLiteral("«E02:E:25»")},
        {QStringLiteral("(E03)  Morada Empresa"), QStringLiteral("«E03:E:25»")},
        {QStringLiteral("(E04)  Localidade Empresa"), QStringLiteral("«E04:E:25»")},
        {QStringLiteral("(E05)  Código Postal Empresa"), QStringLiteral("«E05:E:15»")},
        {QStringLiteral("(E06)  Telefones Empresa"), QStringLiteral("«E06:E:15»")},
        {QStringLiteral("(E07)  Capital Social Empresa"), QStringLiteral("«E07:E:15»")},
        {QStringLiteral("(E08)  Conservatória"), QStringLiteral("«E08:E:25»")},
        {QStringLiteral("(E09)  Nº Contribuinte Empresa"), QStringLiteral("«E09:E:25»")},
        {QStringLiteral("(E10)  Certificado"), QStringLiteral("«E10:E:51»")},
        {QStringLiteral("(E11)  Certificado Curto"), QStringLiteral("«E11:E:42»")},
        {QStringLiteral("(E12)   Chave"), QStringLiteral("«E12:E:4»")},
        {QString(), QString()}, // separator
        {QStringLiteral("(E13)   QR Code"), QStringLiteral("«E13:C:6»")},
    };
    return t;
}

// The name sits in square brackets, and the opening bracket is what lets CamposDesconhecidos tell
// a printer command from a field and leave it unchecked.
const std::vector<EntradaMenu>& ControlosImpressora()
{
    // The lambda runs once, at the first call; later calls return the same 20 entries: 13 from
    // base, six ESP and GAVETA.
    static const std::vector<EntradaMenu> t = [] {
        std::vector<EntradaMenu> r;
        const std::pair<const char*, const char*> base[] = {
            {"RESET", "RESET"},         {"CONDENSADO", "COND"}, {"FIM CONDENSADO", "FIMCOND"}, {"SUBLINHADO", "SUBLINHADO"},
            {"FIM SUBLINHADO", "FIMSUBL"}, {"LARGO", "LARGO"},   {"FIM LARGO", "FIMLARGO"},     {"NORMAL", "NORMAL"},
            {"SALTO", "SALTO"},         {"NEGRITO", "BOLD"},    {"DUPLA ALTURA", "DALTURA"},   {"CORTE", "CORTE"},
            {"SALTO_b", "SALTO_b"}};
        // Label and command can differ: CONDENSADO goes with «[COND]» and NEGRITO with «[BOLD]».
        // The second string is the one that forms the tag, so a change to the first touches only
        // the label.
        for (const auto& [l, n] : base) r.push_back({QString::fromUtf8(l), QStringLiteral("«[%1]»").arg(QString::fromUtf8(n))});
        for (int i = 1; i <= 6; ++i) r.push_back({QStringLiteral("ESP%1").arg(i), QStringLiteral("«[ESP%1]»").arg(i)});
        r.push_back({QStringLiteral("GAVETA"), QStringLiteral("«[GAVETA]»")});
        return r;
    }();
    return t;
}

// Returns one message for each unknown field in order of appearance, so a code used twice is
// reported twice, and an empty list when there is none. Only the code is looked at; alignment,
// width and mask are not checked.
QStringList CamposDesconhecidos(const ModeloPCF& m)
{
    QStringList conhecidos;
    // Empty Formatos are enough because only the codes are taken. Upper case here and on the typed
    // code makes the match ignore case. With an unknown kind nothing is added, so only company
    // fields, command fields and bracketed commands get through.
    for (const CampoTipo& c : Campos(m.Tipo, Formatos{})) conhecidos << c.codigo.toUpper();
    // Codes the printers of the kind also resolve, though the editor's catalogue leaves them out.
    const QString parametros = QStringLiteral("P01 P02 P03 P04 P05 ");
    // parametros ends in a blank so that the joined text splits cleanly; without it "P05" and
    // "L04" would merge into P05L04 and neither would be known. Kind 002 has no branch and goes by
    // its catalogue alone. For 004 the T codes are in kCampos004 as well; repeats do no harm, as
    // the list is only searched.
    if (m.Tipo == u"001") conhecidos << (parametros + QStringLiteral("L04 L05 T01 T02 V02 V03")).split(u' ');
    else if (m.Tipo == u"003" || m.Tipo == u"006") conhecidos << QStringLiteral("C31");
    else if (m.Tipo == u"004") conhecidos << QStringLiteral("C30 T21 T22 T23 T31 T32 T33").split(u' ');
    else if (m.Tipo == u"005") conhecidos << (parametros + QStringLiteral("T10 T11 T12 T13 T14 T15 T16 T20 T21")).split(u' ');
    // Kind 005 prints any column of the line query as X + its name.
    const bool colunas = m.Tipo == u"005";
    // Two digits are needed: E01 and E13 match, E1, E00 and E14 do not. The patterns are static so
    // that they are compiled once.
    static const QRegularExpression empresa(QStringLiteral("^E(0[1-9]|1[0-3])$"));
    // Command fields are typed by hand: a letter A or B and the slot's number.
    static const QRegularExpression comando(QStringLiteral("^[AB]0?[1-9]$"));
    // What starts a typed line: "#", a letter of either case, one digit and a colon, as in "#L0:"
    // or "#c1:".
    static const QRegularExpression marcaLinha(QStringLiteral("^#[A-Za-z][0-9]:"));
    QStringList r;
    const QStringList linhas = m.Texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        // Text outside typed lines is not checked, but i still counts it, so the number in the
        // message is the line's place in the whole text, from 1.
        if (!marcaLinha.match(l).hasMatch()) continue;
        qsizetype p = 0;
        while (true) {
            const qsizetype a = l.indexOf(u'«', p);
            // Finds the marks the same way as CamposModelo::Expande: an « with no » after it is
            // plain text there, so here it ends the scan of the line and reports nothing.
            const qsizetype b = a < 0 ? -1 : l.indexOf(u'»', a + 1);
            if (a < 0 || b < 0) break;
            const QString campo = l.mid(a + 1, b - a - 1);
            // Moved on before the tests below, since their continue would otherwise find the same
            // field again without end.
            p = b + 1;
            if (campo.startsWith(u'[')) continue;
            // The text before the first colon, or the whole field when it has none: "L01:D:12" and
            // "L01" both give L01. It is kept as typed for the message.
            const QString codigo = campo.section(u':', 0, 0);
            const QString cod = codigo.toUpper();
            // comando accepts A1, A01 and B9 but not A0 or A10, so slots run from 1 to 9.
            if (conhecidos.contains(cod) || empresa.match(cod).hasMatch() || comando.match(cod).hasMatch()) continue;
            // The column name itself is not checked: "XPRECO" passes whatever the query holds,
            // while a lone "X" is reported.
            if (colunas && cod.startsWith(u'X') && cod.size() > 1) continue;
            // The number goes in first; the code and the kind then go in through one arg call with
            // two values, so a "%3" typed inside a code is shown as it is and not taken for a
            // place to fill.
            r << QStringLiteral("Linha %1: o campo «%2» não existe nos campos do modelo %3.")
                     .arg(i + 1)
                     .arg(codigo, m.Tipo.isEmpty() ? QStringLiteral("sem tipo") : m.Tipo);
        }
    }
    return r;
}

} // namespace CatalogoModelos

#pragma once
#include <QString>
#include <QStringList>

namespace db { class Connection; }

// The table-name catalogue that SQL texts are built from, and the version tests of the
// company database.
namespace Brel2004Rotinas {

#define KV_NOMES_TABELAS(X)                                                                                    \
    X(Documento) X(AutoProcessa) X(TipoDocumento) X(MapaImpressao) X(TipoProduto) X(TabDescontos) X(Familia)   \
    X(Produto) X(TipoIva) X(TipoBanco) X(Paises) X(FornecedorProduto) X(Encomenda) X(LinhaDocumento)           \
    X(Movimento) X(Processa) X(LiquidaCC) X(Cliente) X(ClienteContacto) X(Fornecedor) X(FornecedorContacto)    \
    X(FornecedorCompra) X(ModoPagamento) X(TipoCliente) X(Pessoa) X(CCorrente) X(DescViaDoc) X(ControloVia)    \
    X(ControloLinha) X(Layout) X(Entidade) X(TabDescontos2) X(Zona) X(ProdutoLinear) X(Moeda) X(Armazem)       \
    X(Vendedor) X(Comissoes) X(GrupoVendedores) X(ArmProd) X(FamiliaDesconto) X(ClienteDesconto)               \
    X(TipoClienteDesconto) X(Contabanco) X(MovimentoContaB) X(TipoPagamento) X(TipoConta) X(CCusto)            \
    X(Categoria) X(TipoLinhaCC) X(LinhaCCorrente) X(Reservas) X(VendedorVendas) X(CCorrenteVendedor)           \
    X(Periodo) X(EncomendaProduto) X(FolhaFase) X(FolhaFase_Equip) X(FolhaFase_In) X(FolhaFase_Out)            \
    X(FolhaFase_Pessoa) X(FolhaSaidas_Finais) X(FolhaProducao) X(OrdemFase) X(OrdemFase_Equip) X(OrdemFase_In) \
    X(OrdemFase_Out) X(OrdemFase_Pessoa) X(OrdemSaidas_Finais) X(OrdemProducao) X(TipoEquipamento)             \
    X(Equipamento) X(TipoPessoa) X(Mercado) X(RHumanos) X(Humidade) X(DescontoDoc) X(DocumentoDesconto)        \
    X(Marca) X(Historia) X(TipoHistoria) X(TipoContacto) X(TipoAssistencia) X(ConcessionarioAssistencia)       \
    X(ConcessionarioZona) X(ConcessionarioMarca)

// One entry per table, named after it and holding its name; empty until CarregaNomesTabelas.
// TabDescontos2 is the catalogue's second entry for "TabDescontos".
struct NomesTabelas {
#define KV_CAMPO(n) QString n;
    KV_NOMES_TABELAS(KV_CAMPO)
#undef KV_CAMPO
};

// The program-wide catalogue (user-interface thread).
NomesTabelas& Tabelas();
// Sets the 86 entries; again gives the same values.
void CarregaNomesTabelas();
// The entries' values in catalogue order.
QStringList ValoresCatalogo();

// True when at least one version marker column is missing (all are probed); TRSLista's
// marker only when probeTRSLista. A closed connection answers true.
bool BaseDadosDesactualizada(db::Connection& cn, bool probeTRSLista);
// Runs the Sessao upgrade step when it is needed (on a connection of its own, to the same
// database as cn, with the program-wide connection time-out), then answers whether
// Sessao.IdDocTrans or MesaPedidoLinha.LastIva is still missing on cn. A failed step is
// seen only through the true result.
bool ActualizacaoPOSNecessaria(db::Connection& cn);

} // namespace Brel2004Rotinas

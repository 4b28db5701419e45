#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
namespace db { class Connection; }
namespace widgets {
class GrelhaDV;
}

// "Selecção de Produto": the back office's product search. A grid of products with their
// stock figures, a code box (reference or barcode) and a description box that take "*" and
// "?" (a plain text is a prefix), the active-only filter, and saved views (screen codes 5040,
// 5041 supplier mode, 5042 without composed products, per user). In supplier mode the
// supplier's products come first with the supplier's article code. Reads only. The caller sets
// the public members, calls Mostra, reads bSelecionou and the chosen product.
class SelProduto : public QDialog {
    Q_OBJECT
public:
    explicit SelProduto(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;
    QString myRefProduto;
    QString myDescProduto;
    bool Entrada = false;
    bool bUsaTabRel = false;
    int32_t mIdEntidade = 0;
    bool bMeusCodigos = true;
    bool VerNaoCompostos = false;
    QString FiltroDocumento;

    bool bSelecionou = false;
    QString ProdutoSel;
    int32_t IdProdutoSel = 0;
    QString DescProdutoSel;

    void Mostra(QWidget* dono);
    void CarregaGrelha(bool aplicarVista);
    static QString PadraoPesquisa(const QString& texto);
    QString SQLFornecedor(int caso) const;
    void Escolhe();
    void Abandona();
    void Filtrar();
    void OrdenaColuna(int indice);
    int CodigoEcra() const { return bUsaTabRel ? 5041 : VerNaoCompostos ? 5042 : 5040; }
    QString SQLActual() const { return sqlActual_; }

    QToolBar* TBar = nullptr;
    QComboBox* cbViews = nullptr;
    widgets::GrelhaDV* GridEX1 = nullptr;
    QLineEdit* EditProduto = nullptr;
    QLineEdit* EditDescricao = nullptr;
    QCheckBox* chkActivo = nullptr;
    QCheckBox* ChkForn = nullptr;
    QLabel* lblCodigo = nullptr;
    QPushButton* Botao[3] = {};
    QFrame* frFundo = nullptr;
    widgets::cls2004ViewGrelha& Vistas() { return vistas_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ConfiguraBarra();
    void colunas();
    void escolheVista();
    QString condicaoCaixas(bool fornecedor) const;
    widgets::cls2004ViewGrelha vistas_;
    QString sqlActual_;
};

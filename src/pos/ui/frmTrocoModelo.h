#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

class QTableView;

// A grid of the payment screen in unbound mode: the model holds no rows. It asks the screen
// for the row count and for a row's values (columns from 1, rows from 1) whenever the view
// draws, and hands edited values back. Columns carry the captions, hints, widths (twips),
// alignment, number format and kind the screen defines; a hidden column keeps its place.
class frmTrocoModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        Coluna(QString chave_ = {}, QString titulo_ = {}, QString dica_ = {}, bool visivel_ = true, int largura_ = 1500,
               int alinhamento_ = 0, QString formato_ = {}, bool visto_ = false, bool editavel_ = false, int maximo_ = 0)
            : chave(std::move(chave_)), titulo(std::move(titulo_)), dica(std::move(dica_)), visivel(visivel_), largura(largura_),
              alinhamento(alinhamento_), formato(std::move(formato_)), visto(visto_), editavel(editavel_), maximo(maximo_)
        {
        }
        QString chave, titulo, dica;
        bool visivel;
        int largura;     // twips
        int alinhamento; // 0 left, 1 centre, 2 right
        QString formato; // number format; empty: shown as text
        bool visto;      // a check box (non-zero ticked)
        bool editavel;
        int maximo;      // characters kept of an edited text (0: all)
    };
    using Linhas = std::function<int()>;
    using Valor = std::function<QVariant(int linha, int coluna)>;
    using Grava = std::function<void(int linha, int coluna, const QVariant& v)>;

    frmTrocoModelo(QObject* parent, Linhas linhas, Valor valor, Grava grava = {});

    void setColunas(std::vector<Coluna> colunas);
    const std::vector<Coluna>& Colunas() const { return colunas_; }
    // The column with that key (from 1), 0 when none.
    int IndiceColuna(const QString& chave) const;
    // Fetches every row again (after the row count changed) / one row.
    void Recarrega();
    void RecarregaLinha(int linha);
    // Rows added at the end: the view keeps its current cell and any editor open.
    void AcrescentaLinhas();
    // Widths and visibility onto the view; row height in twips (0 keeps it).
    void AplicaColunas(QTableView* v, int alturaLinha = 0) const;

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role) override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;

private:
    Linhas linhas_;
    Valor valor_;
    Grava grava_;
    std::vector<Coluna> colunas_;
    int contagem_ = 0;
};

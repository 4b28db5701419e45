#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class ModeloPCF;

// What the template editor offers for each kind of text template: the kinds themselves, the
// line types and the field catalogue of each, and the check of a template's field codes.
namespace CatalogoModelos {

struct TipoModelo {
    int indice;        // position of its option button
    QString legenda;   // "COZINHA"...
    QString codigo;    // "001".."006"
    QString nome;      // "Cozinha"...
    int topicoAjuda;   // 50001 + indice
};
const std::vector<TipoModelo>& Tipos();
// The index of a kind code, or -1 for an empty or unknown code.
int IndiceDoTipo(const QString& codigo);
// The kind a template read from a file selects: none for an empty code, 001 for one the
// editor does not know.
int IndiceAoAbrir(const QString& codigo);

struct LinhaTipo {
    QString codigo, descricao;
};
struct CampoTipo {
    QString descricao, codigo;
    int alinhamento = 0; // 0 left, 1 centre, 2 right
    QString largura;     // text, as the grid holds it
    QString formato;
};

// The company's number formats that some masks are built from.
struct Formatos {
    QString quantidade, vendas, percentagem;
    static Formatos DaEmpresa();
};

// The lists of a kind ("001".."006"); empty for any other code.
std::vector<LinhaTipo> Linhas(const QString& tipo);
std::vector<CampoTipo> Campos(const QString& tipo, const Formatos& formatos = Formatos::DaEmpresa());

// "E", "C" or "D" for an alignment digit (anything but 0 and 1 is right).
QString LetraAlinhamento(int alinhamento);
// The placeholder a field row inserts: «code:A:width[:format]», the format left out when blank.
QString Marca(const CampoTipo& c);

// Company fields and printer controls of the editor's two menus: caption and inserted text.
struct EntradaMenu {
    QString legenda, texto;
};
const std::vector<EntradaMenu>& CamposEmpresa();
const std::vector<EntradaMenu>& ControlosImpressora();

// One message per field of the template's lines whose code is neither in the kind's
// catalogue, nor a company field (E01..E13), nor a command field (A01..A09, B01..B09).
QStringList CamposDesconhecidos(const ModeloPCF& m);

} // namespace CatalogoModelos

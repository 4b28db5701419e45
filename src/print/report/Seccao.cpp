/*
 * Builds a section's controls from class names, finds them again by name, and sets or reads the
 * section's properties by name. Names are compared without regard to case, and an unknown one is
 * answered with null, false or an invalid QVariant instead of an error.
 */
#include "print/report/Seccao.h"

namespace report {

namespace {
bool seccaoIgual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
} // namespace

// The section keeps the control and the caller gets a plain pointer to it. Names are not checked
// for duplicates.
Controlo* Seccao::AddControl(const QString& classe, const QString& nome)
{
    auto c = CriaControlo(classe);
    if (!c) return nullptr;
    c->Name = nome;
    controlos_.push_back(std::move(c));
    return controlos_.back().get();
}

Controlo* Seccao::Control(const QString& nome) const
{
    // Goes in the order of adding, so of two controls with the same name the first is found.
    for (const auto& c : controlos_)
        if (c->Name.compare(nome, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

// Numbers out of range are brought in: NewPage 7 becomes 3, ColumnCount 0 becomes 1 and
// ColumnSpacing -50 becomes 0.
bool Seccao::setProperty(const QString& n, const QVariant& v)
{
    if (seccaoIgual(n, "Height")) Height = v.toDouble();
    else if (seccaoIgual(n, "Visible")) Visible = v.toBool();
    else if (seccaoIgual(n, "CanGrow")) CanGrow = v.toBool();
    else if (seccaoIgual(n, "NewPage")) NewPage = std::clamp(v.toInt(), 0, 3);
    else if (seccaoIgual(n, "DataField") || seccaoIgual(n, "GroupKeyField")) DataField = v.toString();
    else if (seccaoIgual(n, "RepeatStyle")) RepeatStyle = v.toInt();
    else if (seccaoIgual(n, "Name")) Name = v.toString();
    else if (seccaoIgual(n, "KeepTogether")) KeepTogether = v.toBool(); // sections are kept whole unless they must split
    else if (seccaoIgual(n, "ColumnCount")) ColumnCount = std::max(1, v.toInt());
    else if (seccaoIgual(n, "ColumnDirection")) ColumnDirection = v.toInt();
    else if (seccaoIgual(n, "ColumnSpacing")) ColumnSpacing = std::max(0.0, v.toDouble());
    else return false;
    return true;
}

QVariant Seccao::property(const QString& n) const
{
    if (seccaoIgual(n, "Height")) return Height;
    if (seccaoIgual(n, "Visible")) return Visible;
    if (seccaoIgual(n, "NewPage")) return NewPage;
    if (seccaoIgual(n, "DataField")) return DataField;
    // Can be read but not set: setProperty answers false for this name.
    if (seccaoIgual(n, "IsRepeating")) return repetido_;
    if (seccaoIgual(n, "Name")) return Name;
    return {};
}

} // namespace report

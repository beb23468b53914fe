// Dialogs layer; filled by the dialogs.
namespace zelt::dialogs { }

// Main window layer; filled by the main window.
namespace zelt::ui { }

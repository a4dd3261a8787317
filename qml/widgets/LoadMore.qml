pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// When a list that pages in its rows asks for more: the browse list and the queue share the edge.
// `offset` is the view's scroll offset counted the other way round from a Flickable's contentY:
// 0 at the top, negative as the content moves up.
QtObject {
    id: loadMore

    // More rows are asked for while less than this much content is left below the view.
    readonly property real edge: 900

    // Whether the end of the loaded rows has come near enough to the view's bottom edge.
    function wantsMoreRows(contentHeight: real, offset: real, viewHeight: real): bool {
        return contentHeight + offset - viewHeight < loadMore.edge;
    }
}

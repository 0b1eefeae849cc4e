pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Ornik

// A part made on demand in a file bound with ComponentBehavior: Bound, where Loader cannot make it.
TestCase {
    id: testCase
    name: "LazyItem"
    when: windowShown
    visible: true
    width: 200
    height: 100

    property bool wanted: false
    property real partWidth: 40

    Item {
        id: host
        anchors.fill: parent

        LazyItem {
            id: part
            active: testCase.wanted
            Rectangle {
                objectName: "part"
                width: testCase.partWidth
                height: 10
            }
        }
    }

    Item {
        id: otherHost
    }

    LazyItem {
        id: elsewhere
        parentItem: otherHost
        active: true
        Item { objectName: "elsewherePart" }
    }

    LazyItem {
        id: notAnItem
        active: false
        QtObject {}
    }

    LazyItem {
        id: tip
        parentItem: host
        active: testCase.wanted
        ThemedToolTip {
            text: "Tip " + testCase.partWidth
        }
    }

    function init() {
        wanted = false
        partWidth = 40
    }

    function test_madeWhileActiveAndBoundToItsFile() {
        compare(part.item, null)
        compare(findChild(host, "part"), null)
        wanted = true
        verify(part.item !== null)
        compare(part.item.parent, host)
        compare(findChild(host, "part"), part.item)
        compare(part.item.width, 40)
        partWidth = 55
        compare(part.item.width, 55)
    }

    function test_droppedWhenInactiveAndMadeAnew() {
        wanted = true
        const first = part.item
        wanted = false
        compare(part.item, null)
        verify(first.parent !== host)
        compare(first.Window.window, null)
        compare(findChild(host, "part"), null)
        wanted = true
        verify(part.item !== null)
        verify(part.item !== first)
        compare(part.item.parent, host)
    }

    function test_givenParent() {
        verify(elsewhere.item !== null)
        compare(elsewhere.item.parent, otherHost)
        compare(findChild(otherHost, "elsewherePart"), elsewhere.item)
    }

    function test_popup() {
        wanted = true
        verify(tip.item !== null)
        compare(tip.item.parent, host)
        compare(tip.item.text, "Tip 40")
        tip.item.visible = true
        tryCompare(tip.item, "opened", true)
        wanted = false
        compare(tip.item, null)
    }

    function test_componentThatMakesNoItem() {
        ignoreWarning(new RegExp("the component makes neither an item nor a popup"))
        notAnItem.active = true
        compare(notAnItem.item, null)
    }
}
